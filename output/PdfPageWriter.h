// Writes a one-page PDF whose page is one picture without loss: the page's
// printable area as an 8-bit image compressed with Flate (as PNG is), at
// exactly the output's resolution, so that nothing on the way to the
// printer has to resample it. The file is written front to back as the
// page is composed and never sought in, so that it can go straight into a
// print job.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

// Takes the next bytes of the file; false when they could not be written.
using ByteSink = std::function<bool(const char* data, qint64 size)>;

struct PdfPageLayout {
    QSizeF paperPoints;     // the whole sheet
    QPoint printableAt;     // the printable area's top-left corner, in output pixels
    QSize imageSize;        // the printable area in output pixels
    int dpi = 300;          // output pixels per inch
    bool grey = false;      // one grey channel instead of three
};

class PdfPageWriter {
public:
    explicit PdfPageWriter(ByteSink sink);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Writes everything up to the start of the image's data.
    bool Begin(const PdfPageLayout& layout);
    // Appends the rows of band (RGB32, as wide as the image) from the top.
    bool AppendRows(const QImage& band);
    // Ends the image and writes the rest of the file; false as well when
    // fewer rows came than the image has.
    bool Finish();

    [[nodiscard]] QString ErrorString() const { return error_; }

private:
    bool Write(const QByteArray& bytes);
    bool WriteImageBytes(const QByteArray& bytes);
    bool StartObject(int number);
    // Compresses the rows filtered since the last call.
    bool Compress();
    bool Fail(const QString& error);

    ByteSink sink_;
    PdfPageLayout layout_;
    qint64 written_ = 0;
    qint64 imageBytes_ = 0;
    QList<qint64> objectOffsets_;
    QByteArray raw_;          // the row being sent
    QByteArray previousRaw_;  // the row above it, as it was
    // The rows as differences from the ones above, waiting to be
    // compressed, behind the last window_ bytes already compressed.
    QByteArray filtered_;
    qsizetype window_ = 0;
    unsigned long adler_ = 0;  // of every byte compressed so far
    int pieceCount_ = 1;
    int rowsWritten_ = 0;
    QString error_;
};
