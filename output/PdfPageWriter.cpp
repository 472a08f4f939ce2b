#include "output/PdfPageWriter.h"

#include "platform/UsableCores.h"

#include <algorithm>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// The objects of the file, in the order they are written.
enum Object { Catalog = 1, Pages, Page, Contents, Image, ImageLength, ObjectCount = ImageLength };

// Photos compress little; the fastest level keeps the printer fed and
// still takes a third or more off a page with areas of paper colour.
constexpr int CompressionLevel = 1;
// A band's rows are compressed in pieces side by side, each piece a run of
// deflate blocks of its own that ends on a byte (a sync flush), so that the
// pieces joined are one zlib stream. Each piece starts from the 32 KB
// before it, so the page compresses as well as in one run.
constexpr qsizetype SmallestPiece = 256 * 1024;
constexpr int MostPieces = 8;
constexpr qsizetype DeflateWindow = 32 * 1024;
// zlib's header for deflate with a 32 KB window at the fastest level, and
// the empty final block that ends the blocks.
constexpr char ZlibHeader[] = "\x78\x01";
constexpr char FinalBlock[] = "\x03\x00";
// PNG's "Up" filter, which is cheap and takes the rows' likeness to one
// another into account: each row is sent as its difference from the one
// above.
constexpr char UpFilter = 2;

constexpr double EdgeInsetPixels = 1.0 / 32;

QByteArray Number(double value)
{
    return QByteArray::number(value, 'f', 6);
}

}  // namespace

namespace {

struct DeflatedPiece {
    QByteArray bytes;
    uLong adler = 0;
    bool done = false;
};

// Compresses data as raw deflate blocks that follow dictionary (the bytes
// just before data in the stream), ending on a byte boundary.
DeflatedPiece DeflatePiece(const uchar* data, qsizetype size, const uchar* dictionary, qsizetype dictionarySize)
{
    DeflatedPiece piece;
    piece.adler = adler32_z(adler32(0, nullptr, 0), data, size_t(size));
    z_stream stream {};
    if (deflateInit2(&stream, CompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    if (dictionarySize > 0 && deflateSetDictionary(&stream, dictionary, uInt(dictionarySize)) != Z_OK) {
        deflateEnd(&stream);
        return piece;
    }
    // Room for the worst case and the flush's empty block.
    piece.bytes.resize(qsizetype(deflateBound(&stream, uLong(size))) + 16);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(piece.bytes.data());
    stream.avail_out = uInt(piece.bytes.size());
    const int status = deflate(&stream, Z_SYNC_FLUSH);
    piece.done = status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    piece.bytes.resize(piece.bytes.size() - stream.avail_out);
    deflateEnd(&stream);
    return piece;
}

}  // namespace

PdfPageWriter::PdfPageWriter(ByteSink sink) : sink_(std::move(sink)) {}

PdfPageWriter::~PdfPageWriter() = default;

bool PdfPageWriter::Fail(const QString& error)
{
    if (error_.isEmpty())
        error_ = error;
    return false;
}

bool PdfPageWriter::Write(const QByteArray& bytes)
{
    if (!error_.isEmpty())
        return false;
    if (!sink_(bytes.constData(), bytes.size()))
        return Fail(QStringLiteral("The page could not be written."));
    written_ += bytes.size();
    return true;
}

bool PdfPageWriter::StartObject(int number)
{
    objectOffsets_.append(written_);
    return Write(QByteArray::number(number) + " 0 obj\n");
}

bool PdfPageWriter::Begin(const PdfPageLayout& layout)
{
    layout_ = layout;
    const int channels = layout.grey ? 1 : 3;
    const double pointsPerPixel = 72.0 / layout.dpi;
    // Rasterisers round an image's edges to whole pixels, some outward
    // (poppler takes the pixel after an edge that lies exactly on a pixel
    // boundary) and each with its own rounding error: an image placed
    // exactly would come out a pixel larger, resampled. Its edges are
    // therefore drawn in by a small fraction of a pixel, which every
    // rasteriser rounds to the intended pixel.
    const double inset = EdgeInsetPixels * pointsPerPixel;
    const double width = layout.imageSize.width() * pointsPerPixel - 2 * inset;
    const double height = layout.imageSize.height() * pointsPerPixel - 2 * inset;
    const double left = layout.printableAt.x() * pointsPerPixel + inset;
    // PDF counts from the bottom of the sheet up.
    const double bottom =
        layout.paperPoints.height() - (layout.printableAt.y() + layout.imageSize.height()) * pointsPerPixel + inset;
    const QByteArray contents = "q\n" + Number(width) + " 0 0 " + Number(height) + ' ' + Number(left) + ' ' +
                                Number(bottom) + " cm\n/Picture Do\nQ\n";

    raw_.resize(qsizetype(layout.imageSize.width()) * channels);
    previousRaw_.fill(0, raw_.size());
    adler_ = adler32(0, nullptr, 0);
    pieceCount_ = std::min(MostPieces, platform::UsableCores());

    // The second line's bytes above 127 mark the file as binary.
    return Write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") && StartObject(Catalog) &&
           Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") && StartObject(Pages) &&
           Write("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n") && StartObject(Page) &&
           Write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(layout.paperPoints.width()) + ' ' +
                 Number(layout.paperPoints.height()) +
                 "] /Resources << /XObject << /Picture 5 0 R >> >> /Contents 4 0 R >>\nendobj\n") &&
           StartObject(Contents) && Write("<< /Length " + QByteArray::number(contents.size()) + " >>\nstream\n") &&
           Write(contents) && Write("endstream\nendobj\n") && StartObject(Image) &&
           Write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(layout.imageSize.width()) +
                 " /Height " + QByteArray::number(layout.imageSize.height()) + " /ColorSpace " +
                 (layout.grey ? "/DeviceGray" : "/DeviceRGB") +
                 " /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors " +
                 QByteArray::number(channels) + " /BitsPerComponent 8 /Columns " +
                 QByteArray::number(layout.imageSize.width()) + " >> /Length 6 0 R >>\nstream\n") &&
           WriteImageBytes(QByteArray::fromRawData(ZlibHeader, 2));
}

bool PdfPageWriter::WriteImageBytes(const QByteArray& bytes)
{
    if (!Write(bytes))
        return false;
    imageBytes_ += bytes.size();
    return true;
}

bool PdfPageWriter::Compress()
{
    const qsizetype size = filtered_.size() - window_;
    if (size <= 0)
        return true;
    const auto* start = reinterpret_cast<const uchar*>(filtered_.constData());
    const int count = int(std::clamp<qsizetype>(size / SmallestPiece, 1, pieceCount_));
    const qsizetype each = size / count;
    std::vector<DeflatedPiece> pieces(static_cast<std::size_t>(count));
    const auto deflate = [&](int index) {
        const qsizetype from = window_ + index * each;
        const qsizetype length = index == count - 1 ? filtered_.size() - from : each;
        const qsizetype dictionary = std::min(from, DeflateWindow);
        pieces[std::size_t(index)] = DeflatePiece(start + from, length, start + from - dictionary, dictionary);
    };
    std::vector<std::thread> helpers;
    for (int index = 1; index < count; ++index)
        helpers.emplace_back(deflate, index);
    deflate(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (int index = 0; index < count; ++index) {
        const DeflatedPiece& piece = pieces[std::size_t(index)];
        if (!piece.done)
            return Fail(QStringLiteral("The page could not be compressed."));
        const qsizetype length = index == count - 1 ? size - index * each : each;
        adler_ = adler32_combine(adler_, piece.adler, z_off_t(length));
        if (!WriteImageBytes(piece.bytes))
            return false;
    }
    // The last 32 KB stay as the next band's dictionary.
    window_ = std::min(filtered_.size(), DeflateWindow);
    filtered_.remove(0, filtered_.size() - window_);
    return true;
}

bool PdfPageWriter::AppendRows(const QImage& band)
{
    const int width = layout_.imageSize.width();
    for (int y = 0; y < band.height() && rowsWritten_ < layout_.imageSize.height(); ++y, ++rowsWritten_) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        auto* raw = reinterpret_cast<uchar*>(raw_.data());
        if (layout_.grey) {
            for (int x = 0; x < width; ++x)
                raw[x] = uchar((qRed(pixels[x]) * 299 + qGreen(pixels[x]) * 587 + qBlue(pixels[x]) * 114 + 500) /
                               1000);
        } else {
            for (int x = 0; x < width; ++x, raw += 3) {
                raw[0] = uchar(qRed(pixels[x]));
                raw[1] = uchar(qGreen(pixels[x]));
                raw[2] = uchar(qBlue(pixels[x]));
            }
        }
        const auto* current = reinterpret_cast<const uchar*>(raw_.constData());
        const auto* previous = reinterpret_cast<const uchar*>(previousRaw_.constData());
        const qsizetype at = filtered_.size();
        filtered_.resize(at + 1 + raw_.size());
        auto* filtered = reinterpret_cast<uchar*>(filtered_.data()) + at;
        filtered[0] = UpFilter;
        for (qsizetype i = 0; i < raw_.size(); ++i)
            filtered[i + 1] = uchar(current[i] - previous[i]);
        std::swap(raw_, previousRaw_);
    }
    return Compress();
}

bool PdfPageWriter::Finish()
{
    if (rowsWritten_ != layout_.imageSize.height())
        return Fail(QStringLiteral("The page was not complete."));
    if (!Compress())
        return false;
    QByteArray end = QByteArray(FinalBlock, 2);
    for (int shift = 24; shift >= 0; shift -= 8)
        end += char((adler_ >> shift) & 0xff);
    if (!WriteImageBytes(end))
        return false;
    if (!Write("\nendstream\nendobj\n") || !StartObject(ImageLength) ||
        !Write(QByteArray::number(imageBytes_) + "\nendobj\n"))
        return false;
    const qint64 crossReference = written_;
    QByteArray table = "xref\n0 " + QByteArray::number(ObjectCount + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : objectOffsets_)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return Write(table) &&
           Write("trailer\n<< /Size " + QByteArray::number(ObjectCount + 1) + " /Root 1 0 R >>\nstartxref\n" +
                 QByteArray::number(crossReference) + "\n%%EOF\n");
}
