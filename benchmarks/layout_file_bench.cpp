// What saving and opening a full layout costs: 64 pictures, half of them
// files and half carried along as 24-megapixel BMPs (72 MB each), written
// to a layout file and read back with its pictures unpacked.
//
//   layout_file_bench [work-folder]
//
// The work folder (a new temporary folder by default) needs about 7 GB;
// pictures already in it are used again.
#include "page/PaperFrame.h"
#include "layouts/LayoutFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int PictureWidth = 6000;
constexpr int PictureHeight = 4000;
constexpr int Pictures = 64;

void PutLittleEndian(QByteArray& bytes, int at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// A 24-bit BMP written row by row: smooth shading with grain, which packs
// about as badly as a photograph does.
bool WritePicture(const QString& path, quint32 seed)
{
    constexpr int rowBytes = (PictureWidth * 3 + 3) / 4 * 4;
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian(header, 2, 54 + quint32(rowBytes) * PictureHeight, 4);
    PutLittleEndian(header, 10, 54, 4);
    PutLittleEndian(header, 14, 40, 4);
    PutLittleEndian(header, 18, PictureWidth, 4);
    PutLittleEndian(header, 22, PictureHeight, 4);
    PutLittleEndian(header, 26, 1, 2);
    PutLittleEndian(header, 28, 24, 2);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return false;
    QByteArray row(rowBytes, '\0');
    quint32 grain = seed * 2654435761u + 1;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = int(grain >> 28);
            row[3 * x] = char((x / 24 + seed * 7 + noise) & 0xff);
            row[3 * x + 1] = char((y / 16 + noise) & 0xff);
            row[3 * x + 2] = char(((x + y) / 40 + noise) & 0xff);
        }
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

long PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir temporary;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir folder(work);
    if (!folder.mkpath(QStringLiteral("pictures")) || !folder.mkpath(QStringLiteral("unpacked"))) {
        std::fprintf(stderr, "cannot make folders in %s\n", qPrintable(work));
        return 1;
    }

    Layout layout;
    for (int slot = 0; slot < Pictures; ++slot) {
        LayoutPicture picture;
        picture.slot = slot;
        picture.paper = PaperFromInches(QRectF(slot % 8, slot / 8, 1, 0.75));
        picture.quarterTurns = slot % 4;
        // File pictures are only named, never read, so need no content.
        const bool carried = slot % 2 == 0;
        const QString file = folder.filePath(QStringLiteral("pictures/%1.bmp").arg(slot));
        const bool written = QFileInfo::exists(file) || (carried ? WritePicture(file, quint32(slot))
                                                                 : QFile(file).open(QIODevice::WriteOnly));
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        (carried ? picture.carriedFile : picture.absolutePath) = file;
        layout.pictures.push_back(picture);
    }
    const long generatedPeak = PeakResidentMegabytes();

    const QString path = folder.filePath(QStringLiteral("bench.zolleta"));
    QElapsedTimer clock;
    clock.start();
    const QString writeError = WriteLayoutFile(path, layout);
    const qint64 writeMs = clock.restart();
    if (!writeError.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(writeError));
        return 1;
    }
    const LayoutReading reading = ReadLayoutFile(path, folder.filePath(QStringLiteral("unpacked")));
    const qint64 readMs = clock.elapsed();
    if (!reading.layout) {
        std::fprintf(stderr, "%s\n", qPrintable(reading.error));
        return 1;
    }
    for (const LayoutPicture& picture : reading.layout->pictures)
        if (!picture.carriedFile.isEmpty())
            QFile::remove(picture.carriedFile);

    std::printf("%d pictures (%d carried, %dx%d BMP): layout file %.1f MB\n", Pictures, Pictures / 2,
                PictureWidth, PictureHeight, double(QFileInfo(path).size()) / 1e6);
    std::printf("write %lld ms, read %lld ms, peak resident %ld MB (%ld MB before saving)\n", writeMs, readMs,
                PeakResidentMegabytes(), generatedPeak);
    return 0;
}
