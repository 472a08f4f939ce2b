// Why a picture was not placed, fitted to the status line: the reason always
// reads whole, the file name gives way in its middle, and the line's tooltip
// has the whole text.
#include "page/PictureRefusal.h"
#include "orvimg/orvimg.h"
#include "orvimg/picture_limits.h"
#include "page/SlotTable.h"
#include "tests/unit/slot_test_support.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include <string>
#include <vector>

namespace {

const QString Ellipsis(QChar(0x2026));

// How much room the line gives, measured against the text itself.
enum class Room {
    Ample,             // the whole text and more
    HalfTheName,       // the reason and about half the name
    NoneForTheName,    // the reason with "not placed" and a letter or two
    ReasonOnly,        // the reason and a little
    LessThanTheReason  // not even the reason
};

// What the text keeps of the name.
enum class Kept { Whole, Shortened, NoName };

struct FitCase {
    const char* label;
    QString name;
    PictureRefusal refusal;
    Room room;
    Kept expected;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.label; }

QFontMetrics LineFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return QFontMetrics(font);
}

class FittedRefusal : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedRefusal, TheReasonReadsWholeAndTheNameGivesWay)
{
    const FitCase& c = GetParam();
    const QFontMetrics metrics = LineFont();
    const QString whole = PictureRefusalText(c.name, c.refusal);
    const QString afterName = whole.mid(c.name.size());  // " not placed: <reason>"
    const QString reason = afterName.mid(QStringLiteral(" not placed: ").size());
    const int nameWidth = metrics.horizontalAdvance(c.name);
    const int width = [&] {
        switch (c.room) {
        case Room::Ample: return metrics.horizontalAdvance(whole) + 20;
        case Room::HalfTheName: return metrics.horizontalAdvance(afterName) + nameWidth / 2;
        case Room::NoneForTheName: return metrics.horizontalAdvance(afterName) + 2;
        case Room::ReasonOnly: return metrics.horizontalAdvance(reason) + 4;
        case Room::LessThanTheReason: break;
        }
        return metrics.horizontalAdvance(reason) / 2;
    }();

    const QString text = FittedRefusalText(c.name, c.refusal, metrics, width);
    EXPECT_TRUE(text.endsWith(reason, Qt::CaseInsensitive)) << text.toStdString();
    if (c.room != Room::LessThanTheReason)
        EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
    switch (c.expected) {
    case Kept::Whole:
        EXPECT_EQ(text, whole);
        break;
    case Kept::Shortened: {
        ASSERT_TRUE(text.endsWith(afterName)) << text.toStdString();
        const QString shown = text.chopped(afterName.size());
        // Both ends stay: the start that names it and the ending that tells
        // its type.
        EXPECT_TRUE(shown.contains(Ellipsis)) << shown.toStdString();
        EXPECT_GT(shown.size(), 2) << "more of the name than the ellipsis";
        EXPECT_TRUE(c.name.startsWith(shown.section(Ellipsis, 0, 0))) << shown.toStdString();
        EXPECT_TRUE(c.name.endsWith(shown.section(Ellipsis, 1))) << shown.toStdString();
        break;
    }
    case Kept::NoName:
        EXPECT_FALSE(text.contains(Ellipsis)) << text.toStdString();
        EXPECT_TRUE(text == QStringLiteral("Not placed: ") + reason ||
                    text.compare(reason, Qt::CaseInsensitive) == 0)
            << text.toStdString();
        break;
    }
}

const QString LongName = QStringLiteral("holiday-2025-beach-sunset-panorama-final-edit.jpg");
const QString VeryLongName = QString(QStringLiteral("scan-of-the-family-album-page-")).repeated(8) + QStringLiteral("17.tiff");
const QString GreekName = QStringLiteral("Φωτογραφία_διακοπών_στη_Θεσσαλονίκη_2025.jpg");
const QString JapaneseName = QStringLiteral("夏休みの家族旅行で撮った富士山の写真その二.png");

INSTANTIATE_TEST_SUITE_P(
    Names, FittedRefusal,
    ::testing::Values(
        FitCase{"ShortNameAmpleRoom", QStringLiteral("cat.png"), PictureRefusal::Unreadable, Room::Ample, Kept::Whole},
        FitCase{"ShortNameNoRoom", QStringLiteral("cat.png"), PictureRefusal::Unreadable, Room::NoneForTheName,
                Kept::NoName},
        FitCase{"LongNameAmpleRoom", LongName, PictureRefusal::NoSuchFile, Room::Ample, Kept::Whole},
        FitCase{"LongNameHalf", LongName, PictureRefusal::Unreadable, Room::HalfTheName, Kept::Shortened},
        FitCase{"LongNameNoRoom", LongName, PictureRefusal::TooLarge, Room::NoneForTheName, Kept::NoName},
        FitCase{"LongNameReasonOnly", LongName, PictureRefusal::Unreadable, Room::ReasonOnly, Kept::NoName},
        FitCase{"LongNameNarrowerThanTheReason", LongName, PictureRefusal::Unreadable, Room::LessThanTheReason,
                Kept::NoName},
        FitCase{"VeryLongNameHalf", VeryLongName, PictureRefusal::DiskFull, Room::HalfTheName, Kept::Shortened},
        FitCase{"VeryLongNameNoRoom", VeryLongName, PictureRefusal::PageFull, Room::NoneForTheName, Kept::NoName},
        FitCase{"GreekNameAmpleRoom", GreekName, PictureRefusal::TooSlow, Room::Ample, Kept::Whole},
        FitCase{"GreekNameHalf", GreekName, PictureRefusal::ReaderFailed, Room::HalfTheName, Kept::Shortened},
        FitCase{"JapaneseNameHalf", JapaneseName, PictureRefusal::CannotOpen, Room::HalfTheName, Kept::Shortened},
        FitCase{"JapaneseNameReasonOnly", JapaneseName, PictureRefusal::NotStored, Room::ReasonOnly, Kept::NoName}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RefusalOfConversion, ADiskWithNoRoomIsToldAsSuch)
{
    EXPECT_EQ(RefusalOfConversion(-6, true, true), PictureRefusal::DiskFull);
    EXPECT_EQ(PictureRefusalText(QStringLiteral("a.png"), PictureRefusal::DiskFull),
              QStringLiteral("a.png not placed: the disk is full"));
    // Whether the file is there is still asked first.
    EXPECT_EQ(RefusalOfConversion(-6, false, false), PictureRefusal::NoSuchFile);
}

// Every result of the graphics library is told in the same words wherever
// it is told, with the library's own limits: a picture not placed, and one
// a print could not make.
TEST(LibraryResultReason, OneTableWithTheLibrarysOwnLimits)
{
    const struct {
        int result;
        QString words;
    } rows[] = {
        {ORVIMG_UNREADABLE, QStringLiteral("not a picture Zolleta can read, or damaged")},
        {ORVIMG_TOO_LARGE, QStringLiteral("larger than %1 megapixels").arg(orvimg::kMaxPicturePixels / 1000000)},
        {ORVIMG_TOO_SLOW, QStringLiteral("reading it took too long")},
        {ORVIMG_READER_FAILED, QStringLiteral("the picture reader failed on it")},
        {ORVIMG_NOT_WRITTEN, QStringLiteral("it could not be stored (disk full?)")},
        {ORVIMG_DISK_FULL, QStringLiteral("the disk is full")},
        {-99, QStringLiteral("not a picture Zolleta can read, or damaged")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LibraryResultReason(row.result), row.words) << row.result;
        EXPECT_EQ(PictureRefusalText(QStringLiteral("a.png"), RefusalOfConversion(row.result, true, true)),
                  QStringLiteral("a.png not placed: ") + row.words);
    }
    EXPECT_EQ(LibraryResultReason(ORVIMG_TOO_LARGE), QStringLiteral("larger than 300 megapixels"));
    // A print asks for the part it shows only, and says so.
    EXPECT_EQ(LibraryResultReason(ORVIMG_TOO_LARGE, LibraryWork::Printing),
              QStringLiteral("the part of it that is printed is larger than 300 megapixels"));
    EXPECT_EQ(LibraryResultReason(ORVIMG_TOO_SLOW, LibraryWork::Printing), QStringLiteral("reading it took too long"));
    EXPECT_EQ(PictureRefusalText(QStringLiteral("a.png"), PictureRefusal::PageFull),
              QStringLiteral("a.png not placed: the page holds %1 pictures").arg(SlotCount));
}

// The window's status line: what it shows fits it, the tooltip has it all,
// and both go when the status line shows the page again.
class RefusalInTheStatusLine : public slot_test::FormTest {};

TEST_F(RefusalInTheStatusLine, ShowsTheReasonWholeAndTheWholeTextInItsTooltip)
{
    const QString name = QStringLiteral("a-picture-with-a-name-far-too-long-for-any-status-line-") +
                         QString(QStringLiteral("x")).repeated(120) + QStringLiteral(".png");
    // The window's activation shows the page's status afresh; a missing file
    // is refused at once, so the notice must not come before it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->LoadImageFile(Path(name));
    WaitForJobs(*form);
    const QString text = form->Label6->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral("no such file"))) << text.toStdString();
    EXPECT_LE(form->Label6->fontMetrics().horizontalAdvance(text), form->Label6->contentsRect().width());
    EXPECT_EQ(form->Label6->toolTip(), name + QStringLiteral(" not placed: no such file"));

    form->UpdateStatus();
    EXPECT_TRUE(form->Label6->toolTip().isEmpty());
}

// The narrowest window, over the narrowest page, still has room for every
// reason with its "Not placed".
TEST_F(RefusalInTheStatusLine, EveryReasonFitsTheNarrowestWindow)
{
    printer.SetPageSizePixels(QSize(150, 3180));  // half an inch wide
    form->FitPageToPrinter();
    ASSERT_LE(form->frameGeometry().width(), 342);
    const QFontMetrics metrics = form->Label6->fontMetrics();
    const int width = form->Label6->contentsRect().width();
    for (PictureRefusal refusal :
         {PictureRefusal::NoSuchFile, PictureRefusal::CannotOpen, PictureRefusal::Unreadable, PictureRefusal::TooLarge,
          PictureRefusal::TooSlow, PictureRefusal::ReaderFailed, PictureRefusal::NotStored, PictureRefusal::DiskFull,
          PictureRefusal::PageFull}) {
        const QString text = FittedRefusalText(QStringLiteral("IMG_20250817_183042_HDR.jpg"), refusal, metrics, width);
        const QString reason = PictureRefusalText(QString(), refusal).mid(QStringLiteral(" not placed: ").size());
        EXPECT_TRUE(text.endsWith(QStringLiteral("not placed: ") + reason, Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
    }
}

}  // namespace
