// The names written under pictures and the cut marks at their corners: the
// rules that measure them, the composed page of every output, and the
// page preview's captions.
#include "main_window_fixture.h"

#include "page/ImageSlots.h"
#include "output/PageMarks.h"
#include "output/PageOutput.h"
#include "controls/graphp.h"
#include "page/CaptionLayer.h"
#include "page/Captions.h"
#include "store/PictureStore.h"
#include "tests/unit/orvimg_test_support.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cstring>

namespace {

const QColor red(220, 20, 20);
const QColor blue(20, 20, 220);
const QColor paper(250, 240, 200);

QImage Solid(int width, int height, const QColor& colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A caption's letters: dark grey, on paper or white.
bool IsLetter(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110 &&
           std::abs(qRed(pixel) - qBlue(pixel)) < 12;
}

int LettersIn(const QImage& image, const QRect& area)
{
    int letters = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            letters += IsLetter(image.pixel(x, y)) ? 1 : 0;
    return letters;
}

TEST(CaptionRule, LettersAreSeventyPerCentOfTheStripAndLongNamesLoseTheirMiddle)
{
    const struct {
        int stripHeight;
        int pixelSize;
    } sizes[] = {{0, 1}, {1, 1}, {2, 1}, {10, 7}, {16, 11}, {40, 28}, {600, 420}};
    for (const auto& row : sizes) {
        EXPECT_EQ(CaptionPixelSize(row.stripHeight), row.pixelSize) << row.stripHeight;
        EXPECT_EQ(CaptionFont(row.stripHeight).pixelSize(), row.pixelSize) << row.stripHeight;
    }

    const QFont font = CaptionFont(20);
    const QString name = QStringLiteral("summer-holiday-on-the-coast-0042.jpg");
    const double whole = QFontMetricsF(font).horizontalAdvance(name);
    const struct {
        int width;
        bool elided;
    } widths[] = {{int(whole) + 2, false}, {int(whole / 2), true}, {int(whole / 5), true}};
    for (const auto& row : widths) {
        const QString fitted = FittedCaption(name, font, row.width);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(fitted), row.width) << row.width;
        if (!row.elided) {
            EXPECT_EQ(fitted, name);
            continue;
        }
        ASSERT_TRUE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
        const QStringList ends = fitted.split(QChar(0x2026));
        EXPECT_TRUE(name.startsWith(ends.front()) && !ends.front().isEmpty()) << fitted.toStdString();
        EXPECT_TRUE(name.endsWith(ends.back()) && !ends.back().isEmpty()) << fitted.toStdString();
    }
}

TEST(CutMarks, LieOutsideEachCornerAlongTheEdgesAtTheirMeasures)
{
    const QRect picture(100, 200, 300, 150);  // right edge x 399, bottom y 349
    // 300 dpi: gap 1 mm = 12 px, length 3 mm = 35 px, 0.1 mm = 1 px thin.
    const std::vector<QRect> at300{
        QRect(53, 200, 35, 1),  QRect(100, 153, 1, 35),  // top left
        QRect(412, 200, 35, 1), QRect(399, 153, 1, 35),  // top right
        QRect(53, 349, 35, 1),  QRect(100, 362, 1, 35),  // bottom left
        QRect(412, 349, 35, 1), QRect(399, 362, 1, 35),  // bottom right
    };
    EXPECT_EQ(CutMarkRects(picture, 300), at300);

    const struct {
        int dpi;
        int gap;
        int length;
        int thickness;
    } rows[] = {{300, 12, 35, 1}, {600, 24, 71, 2}, {150, 6, 18, 1}, {72, 3, 9, 1}};
    for (const auto& row : rows) {
        const std::vector<QRect> marks = CutMarkRects(picture, row.dpi);
        ASSERT_EQ(marks.size(), 8u);
        for (size_t index = 0; index < marks.size(); ++index) {
            const QRect& mark = marks[index];
            const bool horizontal = index % 2 == 0;
            EXPECT_FALSE(mark.intersects(picture)) << row.dpi << " mark " << index;
            EXPECT_EQ(horizontal ? mark.height() : mark.width(), row.thickness) << row.dpi << " mark " << index;
            EXPECT_EQ(horizontal ? mark.width() : mark.height(), row.length) << row.dpi << " mark " << index;
            // The mark's near end is the gap away from the picture, and its
            // side lies on the picture's edge.
            const int gap = horizontal ? std::max(picture.left() - mark.right(), mark.left() - picture.right()) - 1
                                       : std::max(picture.top() - mark.bottom(), mark.top() - picture.bottom()) - 1;
            EXPECT_EQ(gap, row.gap) << row.dpi << " mark " << index;
            if (horizontal)
                EXPECT_TRUE(mark.top() == picture.top() || mark.bottom() == picture.bottom()) << index;
            else
                EXPECT_TRUE(mark.left() == picture.left() || mark.right() == picture.right()) << index;
        }
    }
}

// Pages composed through the picture worker from pictures kept in a
// picture store, each read from a file of the user's as far as the
// caption knows.
class ComposedPage : public ::testing::Test {
protected:
    struct Picture {
        QRect frame;  // on a preview of 100 x 100
        QColor colour;
        bool caption = false;
    };

    QImage Compose(const std::vector<Picture>& pictures, bool cutMarks, QSize output = QSize(1000, 1000),
                   const QString& name = QStringLiteral("/photos/quay.jpg"))
    {
        PageRequest request;
        for (const Picture& picture : pictures) {
            const QString file = store.NewFileName(QStringLiteral(".png"));
            const QImage solid = Solid(8, 8, picture.colour);
            EXPECT_TRUE(solid.save(file));
            const PictureOrigin origin{name, 0};
            PagePicture placed{picture.frame, store.KeepWithScreenCopy(file, solid.size(), solid, origin), {}};
            placed.view.caption = picture.caption;
            EXPECT_TRUE(placed.stored);
            request.pictures.push_back(placed);
        }
        request.previewSize = QSize(100, 100);
        request.outputSize = output;
        request.paper = paper;
        request.workFolder = store.Folder();
        request.cutMarks = cutMarks;  // measured at the default 300 dpi
        QImage page(output, QImage::Format_RGB32);
        int rowsDone = 0;
        // Small bands, so that marks and captions are cut across bands.
        const OutputResult result = ComposePage(
            request,
            [&](const QImage& band, QString&) {
                for (int y = 0; y < band.height(); ++y, ++rowsDone)
                    std::memcpy(page.scanLine(rowsDone), band.constScanLine(y), size_t(band.bytesPerLine()));
                return true;
            },
            {}, 64 * 1024);
        EXPECT_EQ(result.outcome, OutputOutcome::Written) << result.error.toStdString();
        return page;
    }

    // The pixels outside every area that are not the paper's.
    static int MarkedOutside(const QImage& page, const std::vector<QRect>& areas)
    {
        int marked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool inside = std::any_of(areas.begin(), areas.end(),
                                                [&](const QRect& area) { return area.contains(x, y); });
                marked += !inside && page.pixel(x, y) != paper.rgb() ? 1 : 0;
            }
        return marked;
    }

    QTemporaryDir root;
    PictureStore store {root.path()};
};

TEST_F(ComposedPage, ACaptionIsWrittenInTheStripUnderItsPictureOnly)
{
    // Scaled by ten: red lands on (100, 100) 400 x 300, its strip below it
    // 60 high; blue, without a caption, on (600, 100) 300 x 300.
    const QImage page = Compose({{QRect(10, 10, 40, 30), red, true}, {QRect(60, 10, 30, 30), blue, false}}, false);
    const QRect redArea(100, 100, 400, 300);
    const QRect blueArea(600, 100, 300, 300);
    const QRect strip = CaptionStrip(redArea);
    ASSERT_EQ(strip, QRect(100, 400, 400, 60));
    EXPECT_GT(LettersIn(page, strip), 400);
    EXPECT_EQ(LettersIn(page, CaptionStrip(blueArea)), 0);
    // The letters stand in the middle of the strip, not at its ends.
    EXPECT_EQ(LettersIn(page, QRect(strip.left(), strip.top(), 20, strip.height())), 0);
    EXPECT_EQ(MarkedOutside(page, {redArea, blueArea, strip}), 0);
    EXPECT_TRUE(orvimg_test::near(page.pixelColor(300, 250), red, 3));
}

TEST_F(ComposedPage, CutMarksAreBlackAtEveryCornerAndANeighbourCoversWhatRunsIntoIt)
{
    // Red on (100, 100) 400 x 300; blue on (520, 100) 300 x 200, 20 pixels
    // (1.7 mm) to its right: red's right marks run into blue.
    const std::vector<Picture> pictures{{QRect(10, 10, 40, 30), red}, {QRect(52, 10, 30, 20), blue}};
    const QRect redArea(100, 100, 400, 300);
    const QRect blueArea(520, 100, 300, 200);

    const QImage plain = Compose(pictures, false);
    EXPECT_EQ(MarkedOutside(plain, {redArea, blueArea}), 0);

    const QImage marked = Compose(pictures, true);
    std::vector<QRect> marks = CutMarkRects(redArea, 300);
    const std::vector<QRect> blueMarks = CutMarkRects(blueArea, 300);
    marks.insert(marks.end(), blueMarks.begin(), blueMarks.end());
    for (const QRect& mark : marks)
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x) {
                const QColor expected = redArea.contains(x, y)    ? red
                                        : blueArea.contains(x, y) ? blue
                                                                  : QColor(Qt::black);
                ASSERT_TRUE(orvimg_test::near(marked.pixelColor(x, y), expected, 3))
                    << x << ',' << y << ' ' << marked.pixelColor(x, y).name().toStdString();
            }
    // Red's top right mark shows only in the gap: 512 .. 519 on row 100.
    EXPECT_EQ(marked.pixelColor(512, 100), QColor(Qt::black));
    EXPECT_TRUE(orvimg_test::near(marked.pixelColor(520, 100), blue, 3));
    std::vector<QRect> allowed = marks;
    allowed.push_back(redArea);
    allowed.push_back(blueArea);
    EXPECT_EQ(MarkedOutside(marked, allowed), 0);
}

TEST_F(ComposedPage, MarksAndCaptionsOffTheOutputAreCutAtItsEdge)
{
    // Off the top left corner: the marks there and the caption's right end
    // lie off the page; the rest is drawn.
    const QImage page = Compose({{QRect(-5, 60, 50, 30), red, true}}, true, QSize(400, 400),
                                QStringLiteral("/photos/a-long-name-that-fills-its-strip.jpg"));
    // Scaled by four: (-20, 240) 200 x 120, its strip (-20, 360) 200 x 30.
    EXPECT_GT(LettersIn(page, QRect(0, 360, 180, 30)), 50);
    EXPECT_EQ(page.pixelColor(180 + 12, 240), QColor(Qt::black));
}

// The page preview: captions under captioned pictures, following them,
// beneath the pictures and transparent to the mouse.
class PreviewCaptions : public MainWindowFixture {
protected:
    // A picture read, as far as its caption knows, from file.
    const ImageSlot& PlaceNamed(int index, const QRect& frame, const QString& file, bool caption)
    {
        PictureStore& pictures = *form->PageState().Pictures;
        const QString stored = pictures.NewFileName(QStringLiteral(".png"));
        const QImage picture = Solid(8, 6, blue);
        EXPECT_TRUE(picture.save(stored));
        form->PutPictureInSlot(index, pictures.KeepWithScreenCopy(stored, picture.size(), picture, {file, 0}), frame,
                               8.0 / 6.0, 6.0 / 8.0);
        // The picture packages set this; here it goes straight into the
        // slot, as the fixture places frames straight into the table.
        const_cast<ImageSlot&>(form->PageState().SlotTable[index]).View.caption = caption;
        form->UpdateStatus();
        return form->PageState().SlotTable[index];
    }

    int LettersOnPage(const QRect& area)
    {
        QCoreApplication::processEvents();
        return LettersIn(form->Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32), area);
    }
};

TEST_F(PreviewCaptions, CaptionedPicturesShowTheirNameUnderThemAndFollowTheirFrames)
{
    Start();
    form->GraphPaper1->setVisible(false);
    const ImageSlot& named = PlaceNamed(0, QRect(20, 20, 160, 120), QStringLiteral("/photos/harbour.jpg"), true);
    PlaceNamed(1, QRect(220, 20, 160, 120), QStringLiteral("/photos/quay.jpg"), false);
    const QRect strip = CaptionStrip(named.Frame->geometry());
    EXPECT_EQ(strip, QRect(20, 140, 160, 24));
    EXPECT_GT(LettersOnPage(strip), 20);
    EXPECT_EQ(LettersOnPage(CaptionStrip(QRect(220, 20, 160, 120))), 0);

    // Clicks in the strip go to the page, not to the captions.
    auto* layer = form->Panel1->findChild<CaptionLayer*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(form->Panel1->childAt(strip.center()), layer);

    // Moved and widened, the caption goes with the frame.
    SetFrameOf(*form, named, QRect(40, 200, 200, 150));
    const QRect moved = CaptionStrip(named.Frame->geometry());
    EXPECT_GT(LettersOnPage(moved), 20);
    EXPECT_EQ(LettersOnPage(strip), 0);

    // Sent to the back, the picture still lies above the captions, which
    // lie above the grid.
    form->MakeCurrent(0);
    form->SendtoBack1Click();
    const QObjectList& stack = form->Panel1->children();
    const qsizetype gridAt = stack.indexOf(form->GraphPaper1);
    ASSERT_GE(gridAt, 0);
    ASSERT_LT(gridAt + 1, stack.size());
    EXPECT_EQ(stack.at(gridAt + 1), layer);
    EXPECT_GT(stack.indexOf(named.Frame), gridAt + 1);

    // Without its caption, the name goes.
    const_cast<ImageSlot&>(named).View.caption = false;
    form->UpdateStatus();
    EXPECT_EQ(LettersOnPage(moved), 0);
}

}  // namespace
