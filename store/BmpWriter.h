// Writes a 24-bit Windows bitmap file a band of rows at a time, so that a
// page far larger than memory allows can still be written. The file appears
// under its name only when it is complete; until then it lies beside it
// under a temporary name, and an unfinished file is removed.
#pragma once

#include "platform/ReplacingDevice.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QImage;

// The bytes of one row of a 24-bit bitmap: three per pixel, padded to a
// multiple of four.
[[nodiscard]] qint64 Bmp24RowBytes(int width);

// The size of a 24-bit bitmap file of width x height pixels, or nothing when
// the picture has no pixels or the file would pass the format's limits (its
// size is recorded in 32 bits).
[[nodiscard]] std::optional<qint64> Bmp24FileSize(int width, int height);

class BmpWriter {
public:
    explicit BmpWriter(const QString& path);
    ~BmpWriter();
    BmpWriter(const BmpWriter&) = delete;
    BmpWriter& operator=(const BmpWriter&) = delete;

    // Writes the headers and claims the disk space of the whole file at
    // once, so that a disk that is too full fails here and not halfway.
    bool Begin(int width, int height);

    // A bitmap file holds its bottom row first: the rows of band (an RGB32
    // image as wide as the bitmap) are appended from its last row upward.
    bool AppendBandBottomUp(const QImage& band);

    // The same for bands that come top first: each lands where its rows
    // belong, the page's bottom row still first in the file.
    bool WriteBandTopDown(const QImage& band);

    // Puts the complete file in place of any file of that name.
    bool Commit();

    // Drops the unfinished file; the old file of that name stays as it was.
    void Abandon();

    [[nodiscard]] QString ErrorString() const { return error_; }
    [[nodiscard]] int RowsWritten() const { return rowsWritten_; }

private:
    bool Fail(const QString& error);

    QString path_;
    std::optional<platform::ReplacingDevice> file_;
    int width_ = 0;
    int height_ = 0;
    int rowsWritten_ = 0;
    QByteArray row_;
    QString error_;
    bool open_ = false;
};
