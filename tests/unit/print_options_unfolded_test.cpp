// Qt's print dialog opens with its options in view, as the program unfolds
// them before it shows.
#include "platform/PrintOptionsUnfolded.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(PrintOptions, AreShownWhenTheDialogOpens)
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    ASSERT_TRUE(platform::UnfoldPrintOptions(dialog));
    dialog.show();
    bool tabsShown = false;
    for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
        tabsShown = tabsShown || tabs->isVisible();
    EXPECT_TRUE(tabsShown) << "the options' pages are in view";
    bool folding = false;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        folding = folding || button->text() == QPrintDialog::tr("&Options <<");
    EXPECT_TRUE(folding) << "the button now folds them";
    dialog.hide();
}

}  // namespace
