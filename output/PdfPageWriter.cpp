#include "output/PdfPageWriter.h"

#include <zlib.h>

namespace {

// The objects of the file, in the order they are written.
enum Object { Catalog = 1, Pages, Page, Contents, Image, ImageLength, ObjectCount = ImageLength };

// Photos compress little; the fastest level keeps the printer fed and
// still takes a third or more off a page with areas of paper colour.
constexpr int CompressionLevel = 1;
constexpr int CompressedChunk = 256 * 1024;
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

struct PdfPageWriter::Deflater {
    z_stream stream {};
    bool open = false;
    ~Deflater()
    {
        if (open)
            deflateEnd(&stream);
    }
};

PdfPageWriter::PdfPageWriter(ByteSink sink) : sink_(std::move(sink)), deflater_(std::make_unique<Deflater>()) {}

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

    if (deflateInit(&deflater_->stream, CompressionLevel) != Z_OK)
        return Fail(QStringLiteral("There is not enough memory to write the page."));
    deflater_->open = true;
    raw_.resize(qsizetype(layout.imageSize.width()) * channels);
    previousRaw_.fill(0, raw_.size());
    filtered_.resize(1 + raw_.size());
    compressed_.resize(CompressedChunk);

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
                 QByteArray::number(layout.imageSize.width()) + " >> /Length 6 0 R >>\nstream\n");
}

bool PdfPageWriter::Compress(const uchar* data, qsizetype size, bool last)
{
    z_stream& stream = deflater_->stream;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    int status = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(compressed_.data());
        stream.avail_out = uInt(compressed_.size());
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR)
            return Fail(QStringLiteral("The page could not be compressed."));
        const qsizetype produced = compressed_.size() - stream.avail_out;
        if (produced > 0) {
            if (!Write(QByteArray::fromRawData(compressed_.constData(), produced)))
                return false;
            imageBytes_ += produced;
        }
    } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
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
        auto* filtered = reinterpret_cast<uchar*>(filtered_.data());
        filtered[0] = UpFilter;
        for (qsizetype i = 0; i < raw_.size(); ++i)
            filtered[i + 1] = uchar(current[i] - previous[i]);
        if (!Compress(filtered, filtered_.size(), false))
            return false;
        std::swap(raw_, previousRaw_);
    }
    return true;
}

bool PdfPageWriter::Finish()
{
    if (rowsWritten_ != layout_.imageSize.height())
        return Fail(QStringLiteral("The page was not complete."));
    if (!Compress(nullptr, 0, true))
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
