// The program's own page of the print dialogs: the resolution offered only
// when the printer has more than one, the sharpening always, and both given
// to the printer when applied.
#include "platform/PrintingChoices.h"
#include "tests/support/PlatformDoubles.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct Choices {
    platform::PrintingChoices page;
    QComboBox* resolution = page.findChild<QComboBox*>(QStringLiteral("resolution"));
    QComboBox* sharpening = page.findChild<QComboBox*>(QStringLiteral("sharpening"));

    explicit Choices(platform::Printer& printer) : page(printer) {}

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
    printer.SetResolutions({300, 600, 720}, 600);
    Choices choices(printer);
    ASSERT_NE(choices.resolution, nullptr);
    ASSERT_NE(choices.sharpening, nullptr);
    EXPECT_FALSE(choices.resolution->isHidden());
    EXPECT_EQ(choices.Offered(), (QStringList{QStringLiteral("300 dpi"), QStringLiteral("600 dpi"), QStringLiteral("720 dpi")}));
    EXPECT_EQ(choices.resolution->currentText(), QStringLiteral("600 dpi"));

    printer.SetResolution(720);
    Choices again(printer);
    EXPECT_EQ(again.resolution->currentText(), QStringLiteral("720 dpi"));
    EXPECT_EQ(again.page.ChosenResolution(), 720);
}

TEST(PrintingChoices, OneResolutionIsNoChoiceButTheSharpeningStays)
{
    platform::FixedPrinter printer(8.0, 10.6, 300, 300);
    Choices choices(printer);
    EXPECT_TRUE(choices.resolution->isHidden());
    EXPECT_TRUE(choices.page.findChild<QLabel*>()->isHidden());
    EXPECT_EQ(choices.page.ChosenResolution(), 0);
    EXPECT_FALSE(choices.sharpening->isHidden());
    EXPECT_EQ(choices.sharpening->count(), 4);
}

TEST(PrintingChoices, ApplyingGivesThePrinterTheResolutionAndTheSharpening)
{
    platform::FixedPrinter printer(8.0, 10.6, 600, 600, {QStringLiteral("Photo"), QStringLiteral("Laser")});
    printer.SetResolutions({300, 600, 720}, 600);
    printer.SetOutputSharpening(platform::Sharpening::Low);
    Choices choices(printer);
    EXPECT_EQ(choices.sharpening->currentText(), QStringLiteral("Low"));
    choices.resolution->setCurrentIndex(0);
    choices.sharpening->setCurrentIndex(3);
    choices.page.Apply();
    EXPECT_EQ(printer.Resolution(), 300);
    EXPECT_EQ(printer.OutputSharpening(), platform::Sharpening::High);
    // The choice belongs to the printer it was made for.
    EXPECT_EQ(printer.ChosenResolutions(), (QMap<QString, int>{{QStringLiteral("Photo"), 300}}));
    printer.SetPrinterIndex(1);
    EXPECT_EQ(printer.Resolution(), 600);
}

}  // namespace
