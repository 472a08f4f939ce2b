// The program's own page of the print dialogs: the resolution offered only
// when the printer has more than one, the sharpening always, and both given
// to the printer when applied.
#include "platform/PrintingChoices.h"
#include "tests/support/PlatformDoubles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the page for a printer and finds its controls by their object names. The page has to stay
// the first member: members are initialised in the order they are declared, and the searches need
// the finished page. A name not found gives a null pointer, so the tests check the pointers first.
struct Choices {
    platform::PrintingChoices page;
    QComboBox* resolution = page.findChild<QComboBox*>(QStringLiteral("resolution"));
    QComboBox* sharpening = page.findChild<QComboBox*>(QStringLiteral("sharpening"));
    QCheckBox* cutMarks = page.findChild<QCheckBox*>(QStringLiteral("cutMarks"));

    explicit Choices(platform::Printer& printer) : page(printer) {}

    // The entries in the order shown, so that a comparison covers the order as well as the texts.
    QStringList Offered() const
    {
        QStringList items;
        for (int index = 0; index < resolution->count(); ++index)
            items << resolution->itemText(index);
        return items;
    }
};

TEST(PrintingChoices, OffersTheDriversResolutionsWithTheChosenOneSelected)
{
    platform::FixedPrinter printer(8.0, 10.6, 600, 600);
    // The second argument is the resolution in force as long as the user has chosen none.
    printer.SetResolutions({300, 600, 720}, 600);
    Choices choices(printer);
    ASSERT_NE(choices.resolution, nullptr);
    ASSERT_NE(choices.sharpening, nullptr);
    EXPECT_FALSE(choices.resolution->isHidden());
    EXPECT_EQ(choices.Offered(), (QStringList{QStringLiteral("300 dpi"), QStringLiteral("600 dpi"), QStringLiteral("720 dpi")}));
    EXPECT_EQ(choices.resolution->currentText(), QStringLiteral("600 dpi"));

    printer.SetResolution(720);
    // A second page is built, as it takes its selection from the printer's state when it is made.
    Choices again(printer);
    EXPECT_EQ(again.resolution->currentText(), QStringLiteral("720 dpi"));
    EXPECT_EQ(again.page.ChosenResolution(), 720);
}

TEST(PrintingChoices, OneResolutionIsNoChoiceButTheSharpeningStays)
{
    // Without a call to SetResolutions the printer has just the one resolution it was built with.
    platform::FixedPrinter printer(8.0, 10.6, 300, 300);
    Choices choices(printer);
    EXPECT_TRUE(choices.resolution->isHidden());
    // The search without a name finds the page's first label, the one beside the resolution. It
    // has to go with the box, or it would stand alone.
    EXPECT_TRUE(choices.page.findChild<QLabel*>()->isHidden());
    // 0 stands for no choice, so it cannot be taken for a resolution.
    EXPECT_EQ(choices.page.ChosenResolution(), 0);
    EXPECT_FALSE(choices.sharpening->isHidden());
    EXPECT_EQ(choices.sharpening->count(), 4);
}

TEST(PrintingChoices, ApplyingGivesThePrinterTheResolutionTheSharpeningAndTheCutMarks)
{
    platform::FixedPrinter printer(8.0, 10.6, 600, 600, {QStringLiteral("Photo"), QStringLiteral("Laser")});
    printer.SetResolutions({300, 600, 720}, 600);
    // Set before the page is built, so that the page has something other than its first entry to
    // show.
    printer.SetOutputSharpening(platform::Sharpening::Low);
    Choices choices(printer);
    EXPECT_EQ(choices.sharpening->currentText(), QStringLiteral("Low"));
    ASSERT_NE(choices.cutMarks, nullptr);
    EXPECT_FALSE(choices.cutMarks->isHidden());
    EXPECT_FALSE(choices.cutMarks->isChecked());
    // Entry 0 is 300 dpi, and entry 3 of the sharpening is High. Both differ from what the printer
    // had, so the checks after Apply cannot pass by themselves.
    choices.resolution->setCurrentIndex(0);
    choices.sharpening->setCurrentIndex(3);
    choices.cutMarks->setChecked(true);
    choices.page.Apply();
    EXPECT_EQ(printer.Resolution(), 300);
    EXPECT_EQ(printer.OutputSharpening(), platform::Sharpening::High);
    EXPECT_TRUE(printer.CutMarks());
    // Shown again, the page shows the choice the printer keeps.
    EXPECT_TRUE(Choices(printer).cutMarks->isChecked());
    // The choice belongs to the printer it was made for.
    EXPECT_EQ(printer.ChosenResolutions(), (QMap<QString, int>{{QStringLiteral("Photo"), 300}}));
    // The second printer has no choice of its own and falls back to 600, the resolution given as
    // the default.
    printer.SetPrinterIndex(1);
    EXPECT_EQ(printer.Resolution(), 600);
}

// The colour part of the same page, found by object names in the same way; here too the page must
// be declared before the controls that are looked up in it.
struct ColourRows {
    platform::PrintingChoices page;
    QLabel* profile = page.findChild<QLabel*>(QStringLiteral("colourProfile"));
    QPushButton* choose = page.findChild<QPushButton*>(QStringLiteral("chooseColourProfile"));
    QPushButton* none = page.findChild<QPushButton*>(QStringLiteral("noColourProfile"));
    QComboBox* intent = page.findChild<QComboBox*>(QStringLiteral("renderingIntent"));
    QCheckBox* blackPoint = page.findChild<QCheckBox*>(QStringLiteral("blackPointCompensation"));

    explicit ColourRows(platform::Printer& printer) : page(printer) {}
};

// A real profile that colord installs. The tests that use it need the file to be on the machine,
// because the page reads what it is given.
const QString swappedProfile = QStringLiteral("/usr/share/color/icc/colord/SwappedRedAndGreen.icc");

// A file chosen for the printer is shown and, once applied, is the
// printer's profile; None takes it back. The intent and compensation are
// offered only while there is a profile.
TEST(PrintingChoices, AChosenProfileFileIsThePrintersUntilTakenBack)
{
    platform::FixedPrinter printer(8.0, 10.6, 300, 300, {QStringLiteral("Photo"), QStringLiteral("Laser")});
    platform::ScriptedFileDialogs files;
    files.QueueAnswer(swappedProfile);
    ColourRows rows(printer);
    ASSERT_NE(rows.profile, nullptr);
    EXPECT_EQ(rows.profile->text(), QStringLiteral("None (the printer's own colour)"));
    // None has nothing to take back yet, and the intent has no profile to apply to.
    EXPECT_FALSE(rows.none->isEnabled());
    EXPECT_FALSE(rows.intent->isEnabled());
    EXPECT_TRUE(rows.blackPoint->isChecked());

    rows.choose->click();
    ASSERT_EQ(files.Shown().size(), 1u);
    // The file is asked for with a dialog for opening, not for saving.
    EXPECT_FALSE(files.Shown().front().save);
    EXPECT_EQ(rows.profile->text(), QStringLiteral("SwappedRedAndGreen.icc"));
    EXPECT_TRUE(rows.none->isEnabled());
    EXPECT_TRUE(rows.intent->isEnabled());
    // Entry 1 is relative colorimetric. It is set after the file is chosen, because the box is
    // disabled until then.
    rows.intent->setCurrentIndex(1);
    rows.blackPoint->setChecked(false);
    rows.page.Apply();
    // The colour is kept under the printer's name and read back that way; the page was showing the
    // first printer, Photo.
    const platform::PrinterColour colour = printer.ColourOf(QStringLiteral("Photo"));
    EXPECT_EQ(colour.profile, swappedProfile);
    EXPECT_EQ(colour.intent, platform::RenderingIntent::RelativeColorimetric);
    EXPECT_FALSE(colour.blackPointCompensation);
    // The file belongs to the printer it was chosen for.
    EXPECT_TRUE(printer.ColourOf(QStringLiteral("Laser")).profile.isEmpty());

    rows.none->click();
    EXPECT_EQ(rows.profile->text(), QStringLiteral("None (the printer's own colour)"));
    rows.page.Apply();
    EXPECT_TRUE(printer.ColourOf(QStringLiteral("Photo")).profile.isEmpty());
    // The printer's entry is gone altogether, not kept with an empty path.
    EXPECT_TRUE(printer.ChosenProfiles().isEmpty());
}

// What is no RGB profile is refused with a word to the user; a chosen file
// that has gone since leaves the colour to the printer; colord's profile
// stands before a chosen file and cannot be changed here.
TEST(PrintingChoices, ProfilesThatCannotServeAreNotUsed)
{
    QTemporaryDir folder;
    const QString notAProfile = folder.filePath(QStringLiteral("notes.icc"));
    QFile notes(notAProfile);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // 200 bytes are more than the 128 of an ICC header, so the file is refused for what it holds
    // and not for being short.
    notes.write(QByteArray(200, 'x'));
    notes.close();
    platform::FixedPrinter printer(8.0, 10.6, 300, 300, {QStringLiteral("Photo"), QStringLiteral("Studio")});
    platform::ScriptedFileDialogs files;
    platform::ScriptedMessageBoxes boxes;
    // The two answers are used in this order by the two clicks: first a file that is no profile,
    // then a real one for grey.
    for (const QString& file : {notAProfile, QStringLiteral("/usr/share/color/icc/Gray.icc")})
        files.QueueAnswer(file);
    ColourRows rows(printer);
    rows.choose->click();
    rows.choose->click();
    // One message for each refused file, and the choice stays as it was.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(rows.profile->text(), QStringLiteral("None (the printer's own colour)"));

    // Sets the choices directly, past the page's own check, as when a file was good when chosen
    // and has vanished since.
    printer.SetChosenProfiles({{QStringLiteral("Photo"), folder.filePath(QStringLiteral("gone.icc"))},
                               {QStringLiteral("Studio"), swappedProfile}});
    EXPECT_TRUE(printer.ColourOf(QStringLiteral("Photo")).profile.isEmpty());
    // The empty profile leaves the colour to the printer, and the reason is kept beside it, so the
    // page can tell why.
    EXPECT_EQ(printer.ColourOf(QStringLiteral("Photo")).unusableBecause, platform::ProfileFault::Missing);
    ColourRows photo(printer);
    photo.page.ShowPrinter(QStringLiteral("Photo"));
    // The label keeps naming the chosen file with the fault after it, so the user sees which file
    // is meant.
    EXPECT_EQ(photo.profile->text(),
              QStringLiteral("gone.icc (cannot be used: the file is not there (moved or deleted?))"));

    const QString colordProfile = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");
    printer.SetColordProfiles({{QStringLiteral("Studio"), colordProfile}});
    // Studio still has its chosen file from above, so this shows which of the two wins.
    EXPECT_EQ(printer.ColourOf(QStringLiteral("Studio")).profile, colordProfile);
    ColourRows studio(printer);
    studio.page.ShowPrinter(QStringLiteral("Studio"));
    EXPECT_EQ(studio.profile->text(), QStringLiteral("AdobeRGB1998.icc (from the system)"));
    EXPECT_FALSE(studio.choose->isEnabled());
    EXPECT_FALSE(studio.none->isEnabled());
    // The intent is not part of the profile, so it can be chosen even where the profile itself is
    // fixed by the system.
    EXPECT_TRUE(studio.intent->isEnabled());
}

}  // namespace
