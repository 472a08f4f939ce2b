// Helpers shared by the graphics library's tests: pictures made at run time,
// bitmap headers read back, and dialogs answered as a user would.
#pragma once

#include "orvimg/packed_pixels.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace orvimg_test {

// Four quadrants in colours that no format confuses: red, green / blue, white.
inline const QColor kTopLeft(220, 30, 30);
inline const QColor kTopRight(30, 200, 60);
inline const QColor kBottomLeft(30, 60, 220);
inline const QColor kBottomRight(255, 255, 255);

inline QImage quadrantPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, kTopLeft);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, kTopRight);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, kBottomLeft);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, kBottomRight);
    return image;
}

inline bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The colours at the centres of the four quadrants, clockwise from top left.
inline std::array<QColor, 4> quadrantColours(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
            image.pixelColor(3 * w / 4, 3 * h / 4), image.pixelColor(w / 4, 3 * h / 4)};
}

// A picture whose every pixel differs, so that any misplaced row, column or
// byte shows; odd sizes make the bitmap rows need padding.
inline QImage distinctPixels(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 17 % 256, y * 29 % 256, (x * 7 + y * 13) % 256));
    return image;
}

inline void expectSamePixels(const QImage& actual, const QImage& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y) & 0xffffff, expected.pixel(x, y) & 0xffffff) << x << "," << y;
}

struct BitmapHeader {
    bool signature = false;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: stored bottom-up
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t fileSize = 0;
    qint64 actualSize = 0;
};

inline BitmapHeader readBitmapHeader(const QString& path)
{
    BitmapHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray bytes = file.read(54);
    header.actualSize = file.size();
    if (bytes.size() < 54)
        return header;
    auto little = [&](int at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    header.signature = bytes[0] == 'B' && bytes[1] == 'M';
    header.fileSize = little(2, 4);
    header.width = static_cast<std::int32_t>(little(18, 4));
    header.height = static_cast<std::int32_t>(little(22, 4));
    header.bitsPerPixel = static_cast<int>(little(28, 2));
    header.compression = little(30, 4);
    return header;
}

// Checks that path holds a 24-bit bottom-up bitmap of the given size, and
// returns it as Qt reads it.
inline QImage expectBitmap(const QString& path, int width, int height)
{
    const BitmapHeader header = readBitmapHeader(path);
    EXPECT_TRUE(header.signature) << path.toStdString();
    EXPECT_EQ(header.bitsPerPixel, 24);
    EXPECT_EQ(header.compression, 0u);
    EXPECT_EQ(header.width, width);
    EXPECT_EQ(header.height, height);
    EXPECT_EQ(qint64(header.fileSize), header.actualSize);
    QImage image(path, "BMP");
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image;
}

// The screen copy at path, packed pixels; null when it is none.
inline QImage readScreenCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = orvimg::packedPixelsSize(data, std::size_t(bytes.size()), 100000);
    if (!size)
        return {};
    QImage image(size->width, size->height, QImage::Format_RGB32);
    if (!orvimg::readPackedPixels(data, std::size_t(bytes.size()), 100000,
                                  reinterpret_cast<std::uint32_t*>(image.bits()), std::size_t(image.bytesPerLine()) / 4))
        return {};
    return image;
}

// Checks that path holds a screen copy of the given size, and returns it.
inline QImage expectScreenCopy(const QString& path, int width, int height)
{
    const QImage image = readScreenCopy(path);
    EXPECT_EQ(image.size(), QSize(width, height)) << path.toStdString();
    return image;
}

// Runs the libvips command-line tool; false when it is missing or fails (a
// saver this build lacks).
inline bool runVips(const QStringList& arguments)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty())
        return false;
    QProcess process;
    process.start(vips, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// While it lives, $TMPDIR names a fresh folder of its own, where the
// workers make their temporary folders: a test sees what they leave.
class TemporaryRootForWorkers {
public:
    TemporaryRootForWorkers() : saved_(qgetenv("TMPDIR")) { qputenv("TMPDIR", root_.path().toUtf8()); }
    ~TemporaryRootForWorkers()
    {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    TemporaryRootForWorkers(const TemporaryRootForWorkers&) = delete;
    TemporaryRootForWorkers& operator=(const TemporaryRootForWorkers&) = delete;

    [[nodiscard]] QString path() const { return root_.path(); }

private:
    QTemporaryDir root_;
    QByteArray saved_;
};

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next modal dialog the way a user would: polls for it while
// the library runs its own event loop, then hands it to answer once.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                timer_.stop();
                seen_ = dialog->metaObject()->className();
                answer_(dialog);
            }
        });
        timer_.start(20);
    }
    // The class of the dialog answered; empty when none appeared.
    [[nodiscard]] QString seenDialog() const { return seen_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QString seen_;
};

} // namespace orvimg_test
