#include "layouts/LayoutFile.h"

#include "layouts/LayoutJson.h"
#include "layouts/SavingZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <memory>
#include <set>
#include <zip.h>

namespace {

// The largest picture the program accepts is 300 megapixels; as a 24-bit
// BMP with its header and row padding, or as a PNG of noise that does not
// compress (a byte a row and a little framing more), it stays under this
// size.
constexpr zip_uint64_t LargestCarriedPictureBytes = 300'000'000ULL * 3 * 101 / 100 + 1'000'000;
// A description of 64 pictures with long paths is far smaller.
constexpr zip_uint64_t LargestLayoutJsonBytes = 8'000'000;
constexpr qint64 UnpackChunkBytes = 1 << 20;

struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscarder>;

struct MemberCloser {
    void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using OpenMember = std::unique_ptr<zip_file_t, MemberCloser>;

QString ZipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString ShownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SavingFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("The layout could not be saved as “%1”: %2.").arg(ShownPath(path), reason);
}

// Adds the bytes of each carried picture to archive, read from its file only
// when the archive is closed, so that a large picture never sits in memory.
QString AddCarriedPictures(zip_t* archive, const Layout& layout)
{
    for (const LayoutPicture& picture : layout.pictures) {
        if (picture.carriedFile.isEmpty())
            continue;
        // libzip reports a failed read without naming the file; a picture
        // deleted since it was placed is the likely one, so name it.
        if (!QFileInfo::exists(picture.carriedFile))
            return QStringLiteral("the picture “%1” to carry along is gone").arg(ShownPath(picture.carriedFile));
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(picture.carriedFile).constData(), 0, 0);
        const QByteArray member = CarriedMemberName(picture).toUtf8();
        const zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, member.constData(), source, 0);
        if (index < 0) {
            const QString reason = ZipErrorText(zip_get_error(archive));
            zip_source_free(source);
            return QStringLiteral("the picture “%1” cannot be carried along (%2)")
                .arg(ShownPath(picture.carriedFile), reason);
        }
        // Carried pictures are compressed already (PNG), and deflating
        // them again would make saving slower for nothing.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return {};
}

LayoutReading Failure(LayoutFailure failure, const QString& path, const QString& detail = {})
{
    const QString shown = ShownPath(path);
    QString text;
    switch (failure) {
    case LayoutFailure::CannotOpen:
        text = QStringLiteral("The layout “%1” could not be opened: %2.").arg(shown, detail);
        break;
    case LayoutFailure::NotALayout:
        text = QStringLiteral("“%1” is not a Zolleta layout.").arg(shown);
        break;
    case LayoutFailure::Damaged:
        text = QStringLiteral("The layout “%1” is damaged and cannot be opened (%2).").arg(shown, detail);
        break;
    case LayoutFailure::NewerVersion:
        text = QStringLiteral("The layout “%1” was made by a newer version of Zolleta and cannot be "
                              "opened by this one.")
                   .arg(shown);
        break;
    case LayoutFailure::Stopped:
        text = QStringLiteral("Opening the layout “%1” was stopped.").arg(shown);
        break;
    case LayoutFailure::None:
        break;
    }
    return {std::nullopt, failure, text};
}

// A file that libzip finds no archive in but that begins like one is an
// archive that lost its end, as a copy that broke off.
bool BeginsLikeZip(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

// The declared size of a member, when it is at most limit.
std::optional<zip_uint64_t> MemberSize(zip_t* archive, zip_uint64_t index, zip_uint64_t limit)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > limit)
        return std::nullopt;
    return stat.size;
}

// Streams a member of declared size into sink chunk by chunk; a member that
// yields more or less than it declared, or fails its check, is refused. It
// is read no further than one byte past its declared size: a member that
// inflates without end must not cost the time to inflate it all.
template <typename Sink>
bool CopyMember(zip_t* archive, zip_uint64_t index, zip_uint64_t size, Sink&& sink)
{
    const OpenMember member(zip_fopen_index(archive, index, 0));
    if (!member)
        return false;
    std::vector<char> chunk(std::size_t(std::min<zip_uint64_t>(size + 1, UnpackChunkBytes)));
    zip_uint64_t copied = 0;
    for (;;) {
        const zip_uint64_t wanted = std::min<zip_uint64_t>(chunk.size(), size + 1 - copied);
        const zip_int64_t read = zip_fread(member.get(), chunk.data(), wanted);
        if (read < 0)
            return false;
        if (read == 0)
            return copied == size;
        copied += zip_uint64_t(read);
        if (copied > size || !sink(chunk.data(), read))
            return false;
    }
}

struct Unpacking {
    LayoutFailure failure = LayoutFailure::None;
    QString detail;
};

// A carried picture's archive member, found and measured before anything
// is written.
struct CarriedMember {
    LayoutPicture* picture;
    zip_uint64_t index;
    zip_uint64_t size;
};

struct Plan {
    std::vector<CarriedMember> members;
    zip_uint64_t totalSize = 0;
    Unpacking refusal;
};

// Finds the member of each carried picture. This program gives every
// carried picture a member of its own, so a member named by two pictures is
// a made-up file: sharing it would let a small file fill the picture store
// with copies of one large picture, and refusing it keeps what a layout can
// unpack within what its archive declares.
Plan PlanUnpacking(zip_t* archive, Layout& layout)
{
    const auto refused = [](const QString& detail) {
        Plan refusal;
        refusal.refusal = {LayoutFailure::Damaged, detail};
        return refusal;
    };
    Plan plan;
    std::set<zip_uint64_t> named;
    for (LayoutPicture& picture : layout.pictures) {
        if (picture.carriedFile.isEmpty())
            continue;
        const zip_int64_t index = zip_name_locate(archive, picture.carriedFile.toUtf8().constData(), 0);
        if (index < 0)
            return refused(QStringLiteral("a picture it carries is missing"));
        if (!named.insert(zip_uint64_t(index)).second)
            return refused(QStringLiteral("two of its pictures name the same carried picture"));
        const auto size = MemberSize(archive, zip_uint64_t(index), LargestCarriedPictureBytes);
        if (!size)
            return refused(QStringLiteral("a picture it carries is larger than a picture can be"));
        plan.members.push_back({&picture, zip_uint64_t(index), *size});
        plan.totalSize += *size;
    }
    return plan;
}

// Reports progress in thousandths of total; false once the caller stops.
class ProgressReport {
public:
    ProgressReport(const LayoutProgress& progress, zip_uint64_t total)
        : progress_(progress)
        , total_(total)
    {
    }
    bool Add(zip_uint64_t bytes)
    {
        done_ += bytes;
        if (!progress_)
            return true;
        if (total_ == 0)
            return progress_(0, 0);
        return progress_(int(done_ * Scale / total_), Scale);
    }

private:
    static constexpr int Scale = 1000;
    const LayoutProgress& progress_;
    zip_uint64_t total_;
    zip_uint64_t done_ = 0;
};

// The ending of an unpacked picture: its member's, when that is a plain one.
// The picture worker tells a picture by its content; the ending only helps
// a person who finds the file.
QString UnpackedEnding(const QString& memberName)
{
    const QString suffix = QFileInfo(memberName).suffix();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString();
}

// Extracts the carried pictures of layout into folder, each under a new
// name, and points the pictures at them; removes what it made on failure
// or when stopped.
Unpacking UnpackCarriedPictures(zip_t* archive, Layout& layout, const QString& folder,
                                const LayoutReadingOptions& options)
{
    const Plan plan = PlanUnpacking(archive, layout);
    if (plan.refusal.failure != LayoutFailure::None)
        return plan.refusal;
    const qint64 available = options.freeBytes ? options.freeBytes(folder) : QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && plan.totalSize > zip_uint64_t(available))
        return {LayoutFailure::CannotOpen, QStringLiteral("there is not enough free disk space to unpack its pictures")};

    ProgressReport progress(options.progress, plan.totalSize);
    if (!progress.Add(0))
        return {LayoutFailure::Stopped, {}};
    QStringList unpacked;
    const auto failed = [&unpacked](LayoutFailure failure, const QString& detail) {
        for (const QString& file : unpacked)
            QFile::remove(file);
        return Unpacking{failure, detail};
    };
    for (const CarriedMember& member : plan.members) {
        QTemporaryFile out(QDir(folder).filePath(QStringLiteral("slot%1-XXXXXX%2")
                                                     .arg(member.picture->slot)
                                                     .arg(UnpackedEnding(member.picture->carriedFile))));
        out.setAutoRemove(false);
        if (!out.open())
            return failed(LayoutFailure::CannotOpen, out.errorString());
        unpacked.append(out.fileName());
        bool writeFailed = false;
        bool stopped = false;
        const bool copied = CopyMember(archive, member.index, member.size, [&](const char* data, qint64 length) {
            writeFailed = out.write(data, length) != length;
            stopped = !writeFailed && !progress.Add(zip_uint64_t(length));
            return !writeFailed && !stopped;
        });
        out.close();
        if (stopped)
            return failed(LayoutFailure::Stopped, {});
        if (writeFailed || out.error() != QFileDevice::NoError)
            return failed(LayoutFailure::CannotOpen, out.errorString());
        if (!copied)
            return failed(LayoutFailure::Damaged, QStringLiteral("a picture it carries cannot be read"));
        member.picture->carriedFile = out.fileName();
    }
    return {};
}

} // namespace

QString WriteLayoutFile(const QString& path, const Layout& layout)
{
    if (const QString fault = LayoutFault(layout); !fault.isEmpty())
        return SavingFailure(path, fault);
    zip_error_t error;
    zip_error_init(&error);
    Archive archive(CreateSavingZip(path, &error));
    if (!archive) {
        const QString reason = ZipErrorText(&error);
        zip_error_fini(&error);
        return SavingFailure(path, reason);
    }
    zip_error_fini(&error);

    // libzip reads the buffer only when the archive is closed, below.
    const QByteArray json = LayoutToJson(layout, QFileInfo(path).absolutePath());
    zip_source_t* jsonSource = zip_source_buffer(archive.get(), json.constData(), zip_uint64_t(json.size()), 0);
    if (jsonSource == nullptr || zip_file_add(archive.get(), LayoutJsonMember, jsonSource, 0) < 0) {
        zip_source_free(jsonSource);
        return SavingFailure(path, ZipErrorText(zip_get_error(archive.get())));
    }
    if (const QString reason = AddCarriedPictures(archive.get(), layout); !reason.isEmpty())
        return SavingFailure(path, reason);
    if (zip_close(archive.get()) != 0)
        return SavingFailure(path, ZipErrorText(zip_get_error(archive.get())));
    static_cast<void>(archive.release());
    return {};
}

LayoutReading ReadLayoutFile(const QString& path, const QString& extractFolder, const LayoutReadingOptions& options)
{
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return Failure(LayoutFailure::CannotOpen, path, file.errorString());
    int openError = ZIP_ER_OK;
    const Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        if (openError == ZIP_ER_NOZIP)
            return Failure(BeginsLikeZip(path) ? LayoutFailure::Damaged : LayoutFailure::NotALayout, path,
                           QStringLiteral("its end is missing"));
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString reason = ZipErrorText(&error);
        zip_error_fini(&error);
        const bool damaged = openError != ZIP_ER_OPEN && openError != ZIP_ER_MEMORY && openError != ZIP_ER_NOENT;
        return Failure(damaged ? LayoutFailure::Damaged : LayoutFailure::CannotOpen, path, reason);
    }

    const zip_int64_t jsonIndex = zip_name_locate(archive.get(), LayoutJsonMember, 0);
    if (jsonIndex < 0)
        return Failure(LayoutFailure::NotALayout, path);
    const auto jsonSize = MemberSize(archive.get(), zip_uint64_t(jsonIndex), LargestLayoutJsonBytes);
    QByteArray json;
    const bool jsonRead = jsonSize && CopyMember(archive.get(), zip_uint64_t(jsonIndex), *jsonSize,
                                                 [&json](const char* data, qint64 length) {
                                                     json.append(data, length);
                                                     return true;
                                                 });
    if (!jsonRead)
        return Failure(LayoutFailure::Damaged, path, QStringLiteral("its description cannot be read"));

    ParsedLayout parsed = LayoutFromJson(json);
    if (!parsed.layout)
        return Failure(parsed.failure, path, parsed.detail);
    const Unpacking unpacking = UnpackCarriedPictures(archive.get(), *parsed.layout, extractFolder, options);
    if (unpacking.failure != LayoutFailure::None)
        return Failure(unpacking.failure, path, unpacking.detail);
    return {std::move(parsed.layout), LayoutFailure::None, {}};
}
