// The send-page options dialog: sizes for each factor, the ways out of it,
// the paper colour, and the keys that must not close it.
#include "controls/NumEdit.h"
#include "output/ColourSample.h"
#include "output/Unit2.h"
#include "output_test_support.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Drives the send-page options dialog through its own widgets and checks what a caller reads back:
// the size, the paper colour and the OK flag. ShowWith sets the base size, queues a callback and
// enters the modal loop; the callback runs inside that loop and must close the dialog, after which
// the tests read the output fields. Sizes are tenths of the base with the fraction dropped, so
// factor 10 leaves the base as it is.
struct SizeCase {
    int factor;
    QSize base;
    QSize expected;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << "factor " << c.factor << " of " << c.base.width() << 'x' << c.base.height();
}

class ScaledSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScaledSizeTest, TenthsOfTheBaseTruncated)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(ScaledOutputSize(c.factor, c.base.width(), c.base.height()), c.expected);

    // The dialog shows the same size in its label.
    TForm2 dialog;
    dialog.OutputWidth = c.base.width();
    dialog.OutputHeight = c.base.height();
    dialog.UpDown1->setValue(c.factor);
    // Setting a spin box to the value it already holds emits no change signal, as with factor 10,
    // the starting value, so the label is refreshed by a direct call.
    dialog.NumEdit1Change();
    EXPECT_EQ(dialog.Label1->text(),
              QStringLiteral("%1 x %2").arg(c.expected.width()).arg(c.expected.height()));
}

// Factor 1 gives 169.6 for the height and expects 169; factor 3 of 1282 x 1696 gives 384.6 and
// 508.8, so rounding instead of truncating would fail both.
INSTANTIATE_TEST_SUITE_P(Factors, ScaledSizeTest,
                         ::testing::Values(SizeCase{5, {1280, 1696}, {640, 848}},
                                           SizeCase{10, {1280, 1696}, {1280, 1696}},
                                           SizeCase{1, {1280, 1696}, {128, 169}},
                                           SizeCase{100, {1280, 1696}, {12800, 16960}},
                                           SizeCase{3, {1282, 1696}, {384, 508}}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "factor" + std::to_string(info.param.factor) + "_width" +
                                    std::to_string(info.param.base.width());
                         });

// Shows the dialog modally with the base size 1280 x 1696 and runs act on
// it once it is up; act must close it.
void ShowWith(TForm2& dialog, const std::function<void()>& act)
{
    dialog.OutputWidth = 1280;
    dialog.OutputHeight = 1696;
    // The timer is set before exec because exec does not return until the dialog closes; it fires
    // from the dialog's own event loop. The callback is captured by copy, the dialog by reference.
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        ASSERT_TRUE(dialog.isVisible());
        act();
    });
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(OptionsDialogTest, StartsAtTheBaseSize)
{
    TForm2 dialog;
    ShowWith(dialog, [&dialog] {
        EXPECT_EQ(dialog.UpDown1->value(), TForm2::StartingFactor);
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("1280 x 1696"));
        EXPECT_EQ(dialog.PaperColour(), QColor(Qt::white));
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.OutputWidth, 1280);
    EXPECT_EQ(dialog.OutputHeight, 1696);
}

struct ExitCase {
    const char* name;
    std::function<void(TForm2&)> close;
    int okPressed;
    QSize output;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class OptionsDialogExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(OptionsDialogExitTest, OnlyOkReturnsTheShownSize)
{
    const ExitCase& c = GetParam();
    TForm2 dialog;
    dialog.OkPressed = 1;  // left over from an earlier showing
    ShowWith(dialog, [&dialog, &c] {
        // Showing the dialog must clear the flag before the user acts, or a cancel would look like
        // the earlier OK.
        EXPECT_EQ(dialog.OkPressed, 0);
        dialog.UpDown1->setValue(5);
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("640 x 848"));
        c.close(dialog);
    });
    EXPECT_EQ(dialog.OkPressed, c.okPressed);
    EXPECT_EQ(QSize(dialog.OutputWidth, dialog.OutputHeight), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsDialogExitTest,
    ::testing::Values(ExitCase{"ok", [](TForm2& d) { d.Button1->click(); }, 1, {640, 848}},
                      ExitCase{"cancel", [](TForm2& d) { d.Button2->click(); }, 0, {1280, 1696}},
                      ExitCase{"close_box", [](TForm2& d) { d.close(); }, 0, {1280, 1696}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(OptionsDialogTest, FactorAndColourAreOfferedAgain)
{
    TForm2 dialog;
    ShowWith(dialog, [&dialog] {
        dialog.UpDown1->setValue(7);
        dialog.Button1->click();
    });
    // ShowWith first puts the base back to 1280 x 1696, so factor 7 gives 896 x 1187 (1187.2
    // truncated); scaling the earlier result again would give 627 x 830.
    ShowWith(dialog, [&dialog] {
        EXPECT_EQ(dialog.UpDown1->value(), 7);
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("896 x 1187"));
        dialog.Button2->click();
    });
}

TEST(OptionsDialogTest, ColourChooserSetsThePaperOnlyAfterOk)
{
    TForm2 dialog;
    QColor offered;
    const auto answerChooser = [&dialog, &offered](const QColor& pick, bool ok) {
        // Queued before the click, because the click on Button3 returns only once the chooser has
        // been answered. The offered colour is read before the pick replaces it.
        QTimer::singleShot(0, dialog.ColorDialog1, [&dialog, &offered, pick, ok] {
            offered = dialog.ColorDialog1->currentColor();
            dialog.ColorDialog1->setCurrentColor(pick);
            ok ? dialog.ColorDialog1->accept() : dialog.ColorDialog1->reject();
        });
    };

    answerChooser(QColor(10, 20, 30), true);
    dialog.Button3->click();
    EXPECT_EQ(offered, QColor(Qt::white));
    EXPECT_EQ(dialog.PaperColour(), QColor(10, 20, 30));

    // A rejected pick must leave the paper as it was, and the chooser must open on the last
    // accepted colour rather than on white.
    answerChooser(QColor(200, 0, 0), false);
    dialog.Button3->click();
    EXPECT_EQ(offered, QColor(10, 20, 30));
    EXPECT_EQ(dialog.PaperColour(), QColor(10, 20, 30));
}

TEST(OptionsDialogTest, EnterAndEscapeLeaveItOpen)
{
    TForm2 dialog;
    ShowWith(dialog, [&dialog] {
        // By default a QDialog rejects on Escape and presses its default button on Enter, and a
        // button with the focus may take Enter as a click, so the keys are sent to the dialog, the
        // selector and the OK button in turn.
        for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(dialog.UpDown1),
                                static_cast<QWidget*>(dialog.Button1)}) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
                EXPECT_TRUE(dialog.isVisible()) << target->metaObject()->className() << ' ' << key;
            }
        }
        EXPECT_EQ(dialog.OkPressed, 0);
        dialog.Button2->click();
    });
}

TEST(OptionsDialogTest, SelectorStaysWithinOneToHundred)
{
    TForm2 dialog;
    dialog.UpDown1->setValue(100);
    dialog.UpDown1->stepUp();
    EXPECT_EQ(dialog.UpDown1->value(), 100);
    dialog.UpDown1->setValue(1);
    dialog.UpDown1->stepDown();
    EXPECT_EQ(dialog.UpDown1->value(), 1);
    EXPECT_EQ(dialog.NumEdit1->text(), QStringLiteral("1"));
    // The dialog is not shown in this test, so isVisible would be false regardless; isVisibleTo
    // tells whether the field would appear along with the dialog.
    EXPECT_FALSE(dialog.NumEdit1->isVisibleTo(&dialog));
}

}  // namespace
