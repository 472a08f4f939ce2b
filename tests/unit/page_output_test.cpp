// The parts of the output road that need no picture worker: the output
// resolution, where pieces go, the job's options, the composition of a
// page from its pieces and the PDF writer.
#include "output/OutputResolution.h"
#include "page/PaperFrame.h"
#include "output/PageComposer.h"
#include "output/PagePictures.h"
#include "output/PdfPageWriter.h"
#include "output/PrintSettings.h"
#include "output_test_support.h"
#include "store/PictureStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using outputtest::PdfImages;
using outputtest::PdfPage;
using outputtest::SolidPicture;

namespace {

const QColor red(230, 0, 0);
const QColor blue(0, 0, 230);
// The paper is neither white nor a mix of the other two colours, so a pixel that no piece covered
// can't pass for one left blank.
const QColor paper(250, 240, 200);

TEST(OutputResolution, IsTheLargestWholeDivisorUpTo720)
{
    // The printer's dpi is divided by the smallest whole number that brings it to 720 or less:
    // 4800 / 6 = 800 is too fine and 4800 / 7 isn't whole, so 4800 / 8 = 600 is expected. A dpi of
    // zero or below has no divisor and must give 300.
    const struct {
        int printer;
        int output;
    } rows[] = {{2880, 720}, {1440, 720}, {1200, 600}, {720, 720}, {600, 600}, {360, 360},
                {300, 300},  {150, 150},  {4800, 600}, {2400, 600}, {0, 300},   {-5, 300}};
    for (const auto& row : rows)
        EXPECT_EQ(OutputResolution(row.printer), row.output) << row.printer;
}

TEST(PlanPieces, EachPictureIsMadeOnlyWhereItLandsOnTheOutput)
{
    QTemporaryDir root;
    // The folder is declared before the store and the store before the reference, so they are
    // destroyed the other way round and the folder outlives its users.
    PictureStore store(root.path());
    const StoredPictureRef picture = store.Keep(SolidPicture(4, 4, red));
    ASSERT_TRUE(picture);
    // Preview 100 x 100 onto 300 x 200.
    const struct {
        // In preview pixels. One preview pixel is 3 output pixels wide and 2 high here, so mixing
        // up the two axes shows in the results.
        QRect frame;
        bool made;
        // The size the whole picture is made at, even when only a part of it is on the output.
        QSize size;
        // The part of that size that is on the output. The frame at (-10, -5) lands at (-30, -10),
        // so 30 columns and 10 rows are cut off and 60 x 70 remain.
        QRect crop;
        // Where the crop goes on the output; it has the crop's size. The frame at (90, 80) lands
        // at (270, 160), where 30 x 40 pixels are left before the edge. A frame at x = 100 starts
        // at output column 300, one past the last, so no piece is planned.
        QRect area;
    } rows[] = {
        {QRect(10, 20, 30, 40), true, QSize(90, 80), QRect(0, 0, 90, 80), QRect(30, 40, 90, 80)},
        {QRect(-10, -5, 30, 40), true, QSize(90, 80), QRect(30, 10, 60, 70), QRect(0, 0, 60, 70)},
        {QRect(90, 80, 30, 40), true, QSize(90, 80), QRect(0, 0, 30, 40), QRect(270, 160, 30, 40)},
        {QRect(100, 10, 30, 40), false, {}, {}, {}},
        {QRect(-40, 10, 30, 40), false, {}, {}, {}},
        {QRect(10, 10, 0, 40), false, {}, {}, {}},
    };
    for (const auto& row : rows) {
        const std::vector<PiecePlan> plans = PlanPieces({{row.frame, picture}}, QSize(100, 100), QSize(300, 200));
        // The count is asserted, not just expected, because the lines below read plans[0].
        ASSERT_EQ(plans.size(), row.made ? 1u : 0u) << row.frame.x() << ',' << row.frame.y();
        if (!row.made)
            continue;
        EXPECT_EQ(plans[0].source, picture->File());
        EXPECT_EQ(plans[0].size, row.size) << row.frame.x();
        EXPECT_EQ(plans[0].crop, row.crop) << row.frame.x();
        EXPECT_EQ(plans[0].area, row.area) << row.frame.x();
    }
}

// A picture cut to its frame is made whole at the size that makes its part
// cover the frame's place, and only the part on the output is written.
TEST(PlanPieces, APictureCutToItsFrameIsMadeWholeSoThatItsPartCoversTheFrame)
{
    QTemporaryDir root;
    PictureStore store(root.path());
    const StoredPictureRef picture = store.Keep(SolidPicture(4, 4, red));
    ASSERT_TRUE(picture);
    // Preview 100 x 100 onto 300 x 200: the frame of 30 x 40 at (10, 20)
    // lands on 90 x 80 pixels at (30, 40).
    const struct {
        const char* what;
        QRect frame;
        // The part of the picture to show, in fractions of its width and height.
        QRectF crop;
        // The size of the whole picture, not of its part: a third shown across 90 pixels needs 3 x
        // 90 = 270. An empty size marks a row for which no piece may be planned.
        QSize size;
        // The printed part in pixels of the whole size. For the frame off the corner, the part
        // starts at half of 180 x 160, which is (90, 80), and the 30 x 10 pixels that are off the
        // output move that to (120, 90).
        QRect crop_;
        QRect area;
    } rows[] = {
        {"whole", QRect(10, 20, 30, 40), QRectF(0, 0, 1, 1), QSize(90, 80), QRect(0, 0, 90, 80),
         QRect(30, 40, 90, 80)},
        {"right half", QRect(10, 20, 30, 40), QRectF(0.5, 0, 0.5, 1), QSize(180, 80), QRect(90, 0, 90, 80),
         QRect(30, 40, 90, 80)},
        {"middle third", QRect(10, 20, 30, 40), QRectF(1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3), QSize(270, 240),
         QRect(90, 80, 90, 80), QRect(30, 40, 90, 80)},
        // 90 / 0.7 = 128.57 makes 129, and the part starts at 0.3 x 129 =
        // 38.7, moved to 39 to end with the picture.
        {"rounded, kept within", QRect(10, 20, 30, 40), QRectF(0.3, 0, 0.7, 1), QSize(129, 80),
         QRect(39, 0, 90, 80), QRect(30, 40, 90, 80)},
        // Off the top left corner by 30 x 10 output pixels.
        {"off the corner", QRect(-10, -5, 30, 40), QRectF(0.5, 0.5, 0.5, 0.5), QSize(180, 160),
         QRect(120, 90, 60, 70), QRect(0, 0, 60, 70)},
        {"empty part", QRect(10, 20, 30, 40), QRectF(0.5, 0, 0, 1), {}, {}, {}},
    };
    for (const auto& row : rows) {
        const std::vector<PiecePlan> plans =
            PlanPieces({{row.frame, picture, PictureView{row.crop, false}}}, QSize(100, 100), QSize(300, 200));
        ASSERT_EQ(plans.size(), row.size.isEmpty() ? 0u : 1u) << row.what;
        if (plans.empty())
            continue;
        EXPECT_EQ(plans[0].size, row.size) << row.what;
        EXPECT_EQ(plans[0].crop, row.crop_) << row.what;
        EXPECT_EQ(plans[0].area, row.area) << row.what;
    }
}

// A print maps each frame's place on paper at the printer's dpi, not its
// preview frame stretched over the panel.
TEST(PlanPieces, APrintMapsFramesFromTheirPlacesOnPaper)
{
    QTemporaryDir root;
    PictureStore store(root.path());
    const StoredPictureRef picture = store.Keep(SolidPicture(4, 4, red));
    ASSERT_TRUE(picture);
    // 3.75 x 5.75 inches at 600 dpi, shown at 40 preview pixels an inch;
    // a 35 x 45 mm cell shows as 55 x 71 preview pixels.
    const QSize output(2250, 3450);
    const QSize panel(150, 230);
    // In thousandths of a millimetre; within this test the name hides the paper colour above. At
    // 600 dpi, 10 mm is 236.2 pixels, 20 mm is 472.4, 35 mm is 826.8 and 45 mm is 1063.0, which
    // gives the area expected below.
    const QRect paper(10'000, 20'000, 35'000, 45'000);
    // The preview frame is already rounded to whole preview pixels. Stretched by 2250 / 150 = 15
    // it would be 825 x 1065 instead of 827 x 1063, and this difference is what lets the test tell
    // the two mappings apart.
    const QRect frame = PreviewFrameOf(paper, 40.0);
    ASSERT_EQ(frame.size(), QSize(55, 71));
    const std::vector<PiecePlan> plans =
        PlanPieces({{frame, picture, {}, paper}}, panel, output, {}, PaperAtDpi(600, 600));
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].size, QSize(827, 1063));
    EXPECT_EQ(plans[0].area, QRect(236, 472, 827, 1063));
    // Without a scale, or a place on paper, the preview frame is stretched.
    EXPECT_EQ(PlanPieces({{frame, picture, {}, paper}}, panel, output)[0].area,
              MapSlotToOutput(frame, 150, 230, 2250, 3450).toRect());
    EXPECT_EQ(PlanPieces({{frame, picture}}, panel, output, {}, PaperAtDpi(600, 600))[0].area,
              MapSlotToOutput(frame, 150, 230, 2250, 3450).toRect());
}

TEST(PlaceOnPrint, CalibratesAndCarriesPicturesAtABleedEdgePastIt)
{
    // An output of 1000 x 800 pixels.
    const QSize output(1000, 800);
    // The scale is applied first and the offset added after it, in output pixels: a right edge at
    // 980 becomes 1000 and then 988, and a bottom edge at 100 becomes 101 and then 106.
    PrintPlacement calibrated;
    calibrated.scaleX = 100.0 / 98.0;
    calibrated.scaleY = 1.01;
    calibrated.offsetX = -12;
    calibrated.offsetY = 5;
    PrintPlacement borderless;
    // Only an edge that reaches or passes the output's own edge moves, by the overspray of 6. The
    // picture at {-50, 700, 100, 900} moves on the left and at the bottom, while its top and right
    // edges lie inside and stay.
    borderless.bleedEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    borderless.overspray = 6;
    // The copy keeps the overspray, so only the choice of edges differs from the borderless case.
    PrintPlacement leftOnly = borderless;
    leftOnly.bleedEdges = Qt::LeftEdge;
    const struct {
        const char* what;
        // Given as left, top, right and bottom, not as a position and a size.
        OutputRect mapped;
        PrintPlacement placement;
        OutputRect placed;
    } rows[] = {
        {"nothing to do", {10, 20, 110, 220}, {}, {10, 20, 110, 220}},
        {"98 mm printed for 100 mm", {0, 0, 980, 100}, calibrated, {-12, 5, 988, 106}},
        {"inside keeps its size", {10, 20, 110, 220}, borderless, {10, 20, 110, 220}},
        {"whole page", {0, 0, 1000, 800}, borderless, {-6, -6, 1006, 806}},
        {"past the edge already", {-50, 700, 100, 900}, borderless, {-56, 700, 100, 906}},
        {"an edge that is not the paper's", {0, 0, 1000, 800}, leftOnly, {-6, 0, 1000, 800}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PlaceOnPrint(row.mapped, output, row.placement), row.placed) << row.what;
    // Calibrated, pictures of one size still print at one size.
    for (int left = 0; left < 60; ++left) {
        // Rounding the left and right edges separately would make some widths 843 and others 844,
        // depending on the position. Each step of left adds 2 / 98 of a pixel to the fraction, so
        // 60 steps run through more than a full cycle of it.
        const OutputRect placed = PlaceOnPrint({left, left, left + 827, left + 1063}, output, calibrated);
        EXPECT_EQ(placed.width(), 844) << left;   // 827 x 100 / 98 = 843.9
        EXPECT_EQ(placed.height(), 1074) << left;  // 1063 x 1.01 = 1073.6
    }
}

TEST(JobOptions, CarryTheDriversKeywordsAndKeepTheScale)
{
    using Options = QList<platform::JobOption>;
    const auto option = [](const char* name, const char* value) {
        return platform::JobOption{QString::fromLatin1(name), QString::fromLatin1(value)};
    };
    PrintSettings photo;
    photo.mediaKeyword = QStringLiteral("4x6");
    photo.resolutionKeyword = QStringLiteral("600dpi");
    photo.copies = 2;
    // No media or resolution keyword is set here, and the expected list has no entry for either,
    // while copies is still sent as 1.
    PrintSettings greyTwoSided;
    greyTwoSided.grey = true;
    greyTwoSided.sides = Sides::ShortEdge;
    const struct {
        PrintSettings settings;
        Options options;
    } rows[] = {
        {photo,
         {option("media", "4x6"), option("Resolution", "600dpi"), option("ColorModel", "RGB"), option("copies", "2"),
          option("print-color-mode", "color"), option("sides", "one-sided"), option("print-scaling", "none")}},
        {greyTwoSided,
         {option("copies", "1"), option("print-color-mode", "monochrome"), option("sides", "two-sided-short-edge"),
          option("print-scaling", "none")}},
    };
    // Lists are compared entry by entry, so the order of the options counts as well as their
    // values.
    for (const auto& row : rows)
        EXPECT_EQ(JobOptionsOf(row.settings), row.options);
}

// A picture whose every pixel differs from its neighbours, so that any
// resampling or loss shows.
QImage NoisePicture(int width, int height, quint32 seed)
{
    // The seed is stepped by a linear congruential generator that wraps at 32 bits, so one seed
    // gives the same picture in every run. The shift drops the lowest 8 bits, which repeat soonest
    // in such a generator, and leaves 24 bits of colour under an opaque alpha.
    QImage noise(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            noise.setPixel(x, y, 0xff000000u | (seed = seed * 1664525u + 1013904223u) >> 8);
    return noise;
}

class PdfPageWriterTest : public ::testing::Test {
protected:
    // Writes picture as the printable area of a Letter page at 300 dpi,
    // a quarter inch from its top left corner, in bands of bandRows.
    bool WritePdf(const QString& path, const QImage& picture, bool grey, int bandRows = 7)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // A write that takes fewer bytes than it was given counts as failed. The file is declared
        // before the writer, so it is still there whenever the writer calls back.
        PdfPageWriter writer([&file](const char* data, qint64 size) { return file.write(data, size) == size; });
        // The sheet is in points, 612 / 72 = 8.5 by 792 / 72 = 11 inches, while the corner and the
        // picture's size are in pixels at 300 dpi: 75 / 300 is the quarter inch.
        if (!writer.Begin({QSizeF(612, 792), QPoint(75, 75), picture.size(), 300, grey}))
            return false;
        // The last band holds just the rows that remain: 1200 rows in bands of 450 come as 450,
        // 450 and 300.
        for (int top = 0; top < picture.height(); top += bandRows)
            if (!writer.AppendRows(picture.copy(0, top, picture.width(), std::min(bandRows, picture.height() - top))))
                return false;
        return writer.Finish();
    }

    QTemporaryDir folder;
};

TEST_F(PdfPageWriterTest, ThePageImageIsLosslessAtTheOutputResolution)
{
    const QImage picture = NoisePicture(301, 203, 7);
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(WritePdf(pdf, picture, false));

    const std::vector<outputtest::PdfImage> images = PdfImages(pdf);
    // The 203 rows were handed over in 29 bands of 7, and they must still end up as a single
    // image.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 301);
    EXPECT_EQ(images[0].height, 203);
    EXPECT_EQ(images[0].colour, QStringLiteral("rgb"));
    EXPECT_EQ(images[0].encoding, QStringLiteral("image"));
    EXPECT_EQ(images[0].xPpi, 300);
    EXPECT_EQ(images[0].yPpi, 300);

    // Drawn at 300 dpi, the sheet holds the picture pixel for pixel at
    // (75, 75); Letter is 2550 x 3300 pixels at 300 dpi.
    const QImage page = PdfPage(pdf, 300);
    ASSERT_EQ(page.size(), QSize(2550, 3300));
    EXPECT_EQ(page.copy(75, 75, 301, 203), picture);
    // One pixel to the left of the first column and one to the right of the last, so an image
    // drawn a pixel too wide or out of place shows on the white sheet.
    EXPECT_EQ(page.pixelColor(74, 75), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(75 + 301, 75 + 202), QColor(Qt::white));
}

// A band large enough is compressed in pieces side by side (as many as
// the cores): joined, they must still be one valid zlib stream (its
// checksum checked) of exactly the page's rows, noise and flat paper alike.
TEST_F(PdfPageWriterTest, ABandCompressedInPiecesIsOneStreamOfThePage)
{
    QImage picture = NoisePicture(1600, 1200, 5);
    // Rows 0 to 299 become white, rows 300 to 699 repeat every 7 columns and the rest stays noise.
    // With bands of 450 rows, the first two bands each mix two kinds of content that compress very
    // differently.
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1600; ++x)
            picture.setPixel(x, y, y < 300 ? 0xffffffffu : 0xff000000u | uint(x % 7) * 0x102030u);
    const QString pdf = folder.filePath(QStringLiteral("large.pdf"));
    ASSERT_TRUE(WritePdf(pdf, picture, false, 450));

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The search starts at the image's predictor entry, so streams earlier in the file are passed
    // over; 7 is the length of the keyword with its line break.
    const qsizetype start = bytes.indexOf("stream\n", bytes.indexOf("/Predictor")) + 7;
    const qsizetype end = bytes.indexOf("\nendstream", start);
    ASSERT_GT(end, start);
    QByteArray stream(4, '\0');
    // Each row is one filter byte followed by 1600 pixels of 3 bytes, 4801 bytes in all, so the
    // page is 5,761,200 bytes.
    const quint32 rawSize = 1200u * (1u + 1600u * 3u);
    // qUncompress wants the unpacked length as four bytes, highest first, ahead of the zlib data:
    // here 00 57 E8 B0.
    for (int index = 0; index < 4; ++index)
        stream[index] = char(rawSize >> (24 - 8 * index));
    stream += bytes.mid(start, end - start);
    const QByteArray rows = qUncompress(stream);
    // qUncompress returns an empty array for data it can't unpack, so a badly joined stream fails
    // here.
    ASSERT_EQ(rows.size(), qsizetype(rawSize));

    const QImage page = PdfPage(pdf, 300);
    EXPECT_EQ(page.copy(75, 75, 1600, 1200), picture);
}

TEST_F(PdfPageWriterTest, GreyPagesHaveOneChannel)
{
    QImage picture = NoisePicture(64, 40, 11);
    const QString pdf = folder.filePath(QStringLiteral("grey.pdf"));
    ASSERT_TRUE(WritePdf(pdf, picture, true, 40));
    const std::vector<outputtest::PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].colour, QStringLiteral("gray"));
    const QImage page = PdfPage(pdf, 300);
    for (const QPoint at : {QPoint(0, 0), QPoint(63, 39), QPoint(20, 17)}) {
        const QRgb colour = picture.pixel(at);
        // The weights add up to 1000 and the 500 rounds to the nearest level: a red of 230 alone
        // gives 69270 / 1000 = 69. Qt's qGray weighs the channels differently and would give 79.
        const int grey = (qRed(colour) * 299 + qGreen(colour) * 587 + qBlue(colour) * 114 + 500) / 1000;
        EXPECT_EQ(page.pixelColor(at + QPoint(75, 75)), QColor(grey, grey, grey)) << at.x();
    }
}

TEST_F(PdfPageWriterTest, ACutShortPageOrAFailedWriteIsAFailure)
{
    // This sink accepts everything, so Finish can fail only because 5 of the 10 promised rows
    // came.
    PdfPageWriter shortPage([](const char*, qint64) { return true; });
    ASSERT_TRUE(shortPage.Begin({QSizeF(612, 792), QPoint(0, 0), QSize(10, 10), 300, false}));
    ASSERT_TRUE(shortPage.AppendRows(SolidPicture(10, 5, red)));
    EXPECT_FALSE(shortPage.Finish());

    qint64 room = 2000;
    // The size is taken off before the check, so once the room is used up every later write fails
    // too. The 750,000 bytes of noise hardly compress and can't fit into 2000.
    PdfPageWriter fullDisk([&room](const char*, qint64 size) { return (room -= size) >= 0; });
    ASSERT_TRUE(fullDisk.Begin({QSizeF(612, 792), QPoint(0, 0), QSize(500, 500), 300, false}));
    // The failure may show while rows are added or only at the end; either will do, and Finish
    // isn't called after a failed AppendRows.
    EXPECT_FALSE(fullDisk.AppendRows(NoisePicture(500, 500, 3)) && fullDisk.Finish());
    EXPECT_FALSE(fullDisk.ErrorString().isEmpty());
}

// Pieces as the composer takes them: each one's rows in order, from a
// picture in memory.
class PageComposerTest : public ::testing::Test {
protected:
    struct Piece {
        QRect area;
        QImage picture;  // null for a piece that never comes
    };

    static PieceRows RowsOf(const std::vector<Piece>& pieces)
    {
        // The function owns a copy of the pieces and a counter of the next row for each. A request
        // that skips or repeats rows fails just like a piece that never comes, so the composer is
        // held to reading each piece from top to bottom.
        return [pieces, next = std::vector<int>(pieces.size())](int index, int first, int count, QByteArray& rows,
                                                                  QString& error) mutable {
            const QImage& picture = pieces[index].picture;
            if (picture.isNull() || first != next[index]) {
                error = QStringLiteral("piece %1 did not come").arg(index);
                return false;
            }
            next[index] += count;
            // Rows are packed as blue, green, red with no padding at their ends, and the caller's
            // buffer is emptied first so that it can be used again.
            rows.clear();
            for (int y = first; y < first + count; ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    rows.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
                }
            return true;
        };
    }

    static std::vector<QRect> AreasOf(const std::vector<Piece>& pieces)
    {
        // The order is kept, because the composer asks for rows by a piece's index in this list.
        std::vector<QRect> areas;
        for (const Piece& piece : pieces)
            areas.push_back(piece.area);
        return areas;
    }

    QImage Compose(const std::vector<Piece>& pieces, QSize size, int bandRows)
    {
        // Each call makes a new composer and a new row source, so the row counters start again
        // from zero for every band height.
        PageComposer composer(AreasOf(pieces), RowsOf(pieces), size, paper);
        QImage page(size, QImage::Format_RGB32);
        for (int top = 0; top < size.height(); top += bandRows) {
            QImage band(size.width(), std::min(bandRows, size.height() - top), QImage::Format_RGB32);
            // An ASSERT can't be used here, since it returns no value and this method returns an
            // image.
            EXPECT_TRUE(composer.ComposeBand(top, band)) << composer.ErrorString().toStdString();
            // Both images are RGB32 and equally wide, so their lines have the same length in
            // bytes.
            for (int y = 0; y < band.height(); ++y)
                std::copy_n(band.constScanLine(y), band.bytesPerLine(), page.scanLine(top + y));
        }
        return page;
    }
};

TEST_F(PageComposerTest, PiecesLieOnThePaperInSlotOrderInAnyBands)
{
    const QImage noise = NoisePicture(37, 23, 5);
    const std::vector<Piece> placed{{QRect(10, 5, 37, 23), noise},
                                    {QRect(30, 20, 20, 30), SolidPicture(20, 30, blue)},
                                    {QRect(0, 40, 5, 10), SolidPicture(5, 10, red)}};
    const QSize size(60, 50);
    // The page made in one band is the reference; the bands of 3 and 7 rows don't divide 50, so
    // their last bands are shorter.
    const QImage whole = Compose(placed, size, 50);
    for (const int bandRows : {1, 3, 7})
        EXPECT_EQ(Compose(placed, size, bandRows), whole) << bandRows;

    EXPECT_EQ(whole.copy(10, 5, 20, 15), noise.copy(0, 0, 20, 15));  // the part blue leaves
    EXPECT_EQ(whole.pixelColor(30, 20), blue);                       // blue covers the noise
    EXPECT_EQ(whole.pixelColor(49, 49), blue);
    EXPECT_EQ(whole.pixelColor(4, 49), red);
    EXPECT_EQ(whole.pixelColor(9, 5), paper);
    EXPECT_EQ(whole.pixelColor(50, 20), paper);
}

TEST_F(PageComposerTest, APieceThatDoesNotComeFailsTheFirstBandThatNeedsIt)
{
    // The piece takes rows 10 to 14, so the band of rows 0 to 9 must succeed without it, and the
    // next one must fail with the row source's own message.
    const std::vector<Piece> placed{{QRect(0, 10, 5, 5), QImage()}};
    PageComposer composer(AreasOf(placed), RowsOf(placed), QSize(20, 20), paper);
    QImage band(20, 10, QImage::Format_RGB32);
    EXPECT_TRUE(composer.ComposeBand(0, band));
    EXPECT_FALSE(composer.ComposeBand(10, band));
    EXPECT_EQ(composer.ErrorString(), QStringLiteral("piece 0 did not come"));
}

}  // namespace
