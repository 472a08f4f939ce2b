/*
 * Pins down how the number box turns keystrokes, pasted text and setter calls into a text and a
 * number. Typed text stays as it is until Enter, Tab or a loss of focus commits it, which clamps
 * it to the bounds, while the setters rewrite the text from the stored number at once. The typing
 * table runs its rows through one test body, with a new window for each row, and the other widget
 * tests call setters and getters directly. The conversions and the key rule are also tested as
 * plain functions, without a widget.
 */
#include "controls/NumEdit.h"

#include "control_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// A window with the box and a second field to move the focus to.
struct NumEditWindow {
    // The window comes first because the two fields are created with it as their parent. It also
    // owns them and deletes them, so the plain pointers need no clean-up.
    QWidget window;
    TNumEdit* edit = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    NumEditWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Fields in an inactive window do not get the focus, and the rows that leave the box
        // depend on a real change of focus. A failed wait just warns, and the test goes on.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        edit->setFocus();
    }
};

// One row: setup brings the box into its starting state, act does the typing, and text and number
// are what the box must hold afterwards.
struct TypingCase {
    const char* name;
    std::function<void(TNumEdit&)> setup;
    std::function<void(TNumEdit&, QLineEdit& other)> act;
    QString text;
    double number;
};

void PrintTo(const TypingCase& row, std::ostream* out)
{
    *out << row.name;
}

// Every setter writes the number's text, so the boxes are emptied after
// setting them up to start typing from an empty box.
void noSetup(TNumEdit&) {}
void allowMinus(TNumEdit& edit)
{
    edit.setAllowMinus(true);
    edit.clear();
}
void allowDecimal(TNumEdit& edit)
{
    edit.setAllowDecimal(true);
    edit.clear();
}
void type(TNumEdit& edit, const char* keys) { QTest::keyClicks(&edit, QString::fromLatin1(keys)); }

// The rows count on a new box refusing minus and dot and having the bounds -1000 and 1000.
const TypingCase typingCases[] = {
    {"minus refused without AllowMinus", noSetup, [](TNumEdit& e, QLineEdit&) { type(e, "-5"); }, "5", 5},
    {"lone minus reads 0", allowMinus, [](TNumEdit& e, QLineEdit&) { type(e, "-"); }, "-", 0},
    {"lone minus becomes 0 on leaving", allowMinus,
     [](TNumEdit& e, QLineEdit& other) {
         type(e, "-");
         other.setFocus();
     },
     "0", 0},
    {"lone minus becomes Min when 0 is below it",
     [](TNumEdit& e) {
         e.setAllowMinus(true);
         // With Min at 5 the 0 that a lone minus stands for is out of range, so committing gives 5
         // instead of 0.
         e.setMin(5);
         e.setText(QString());
     },
     [](TNumEdit& e, QLineEdit& other) {
         type(e, "-");
         other.setFocus();
     },
     "5", 5},
    {"minus typed in front of digits", allowMinus,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "12");
         QTest::keyClick(&e, Qt::Key_Home);
         type(e, "-");
     },
     "-12", -12},
    {"nothing typed in front of a minus",
     [](TNumEdit& e) {
         e.setAllowMinus(true);
         e.setNumber(-5);
     },
     [](TNumEdit& e, QLineEdit&) {
         QTest::keyClick(&e, Qt::Key_Home);
         // With the cursor before the minus, the digit, the second minus and the dot are refused
         // one after the other.
         type(e, "3-.");
     },
     "-5", -5},
    {"selecting all lets a digit replace the minus",
     [](TNumEdit& e) {
         e.setAllowMinus(true);
         e.setNumber(-5);
     },
     [](TNumEdit& e, QLineEdit&) {
         // The selection starts at 0 and covers the minus, so the digit does not end up in front
         // of it.
         e.selectAll();
         type(e, "7");
     },
     "7", 7},
    {"minus refused after the first position", allowMinus, [](TNumEdit& e, QLineEdit&) { type(e, "4-2"); }, "42",
     42},
    {"dot refused without AllowDecimal", noSetup, [](TNumEdit& e, QLineEdit&) { type(e, "1.5"); }, "15", 15},
    {"one dot with AllowDecimal", allowDecimal, [](TNumEdit& e, QLineEdit&) { type(e, "1.5.2"); }, "1.52", 1.52},
    {"second dot refused though the first is selected", allowDecimal,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "1.5");
         // This selects the dot in 1.5. Typing a dot would merely replace it, but the rule looks
         // at the whole text, selected part included.
         e.setSelection(1, 1);
         type(e, ".");
     },
     "1.5", 1.5},
    {"letters, blanks and commas refused", noSetup, [](TNumEdit& e, QLineEdit&) { type(e, "1a 2,b3"); }, "123",
     123},
    {"backspace deletes", noSetup,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "123");
         QTest::keyClick(&e, Qt::Key_Backspace);
     },
     "12", 12},
    {"copy, paste and cut keys are refused", noSetup,
     [](TNumEdit& e, QLineEdit&) {
         QGuiApplication::clipboard()->setText(QStringLiteral("99"));
         type(e, "12");
         e.selectAll();
         QTest::keyClick(&e, Qt::Key_C, Qt::ControlModifier);
         QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
         QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
     },
     "12", 12},
    {"typed value above Max stays until committed", noSetup, [](TNumEdit& e, QLineEdit&) { type(e, "2000"); },
     "2000", 2000},
    {"Enter clamps to Max", noSetup,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "2000");
         QTest::keyClick(&e, Qt::Key_Return);
     },
     "1000", 1000},
    {"Tab clamps to Max", noSetup,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "2000");
         QTest::keyClick(&e, Qt::Key_Tab);
     },
     "1000", 1000},
    {"leaving the box clamps to Max", noSetup,
     [](TNumEdit& e, QLineEdit& other) {
         type(e, "2000");
         other.setFocus();
     },
     "1000", 1000},
    {"Enter clamps to Min", allowMinus,
     [](TNumEdit& e, QLineEdit&) {
         type(e, "-1500");
         QTest::keyClick(&e, Qt::Key_Enter);
     },
     "-1000", -1000},
    {"Enter writes the canonical form without rounding", allowDecimal,
     [](TNumEdit& e, QLineEdit&) {
         // Committing reads 7.5 and writes it back, which drops the leading and trailing zeros.
         type(e, "007.50");
         QTest::keyClick(&e, Qt::Key_Return);
     },
     "7.5", 7.5},
    {"empty box becomes 0 on Enter", noSetup, [](TNumEdit& e, QLineEdit&) { QTest::keyClick(&e, Qt::Key_Return); },
     "0", 0},
    {"pasted 2.5 stays 2.5 after Validate without decimals", noSetup,
     [](TNumEdit& e, QLineEdit&) {
         QGuiApplication::clipboard()->setText(QStringLiteral("2.5"));
         // paste() is called directly, so the text does not pass the key rules and a dot gets into
         // a box without decimals. Validate then leaves the fraction alone, whereas setNumber(2.5)
         // would give 3.
         e.paste();
         e.Validate();
     },
     "2.5", 2.5},
};

class NumEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumEditTyping, KeysReachTheTextOnlyByTheRules)
{
    const TypingCase& row = GetParam();
    NumEditWindow window;
    row.setup(*window.edit);
    row.act(*window.edit, *window.other);
    // The text is compared before Number() is called, because that getter can itself change the
    // text by removing a comma.
    EXPECT_EQ(window.edit->text(), row.text);
    EXPECT_DOUBLE_EQ(window.edit->Number(), row.number);
}

INSTANTIATE_TEST_SUITE_P(Rules, NumEditTyping, ::testing::ValuesIn(typingCases),
                         [](const auto& info) {
                             // Google Test accepts only letters, digits and underscores here, so
                             // "Enter clamps to Max" becomes Enter_clamps_to_Max. Names must still
                             // differ after the replacement, or the suite cannot be registered.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(NumEdit, SetNumberClampsAndRoundsWithoutDecimals)
{
    TNumEdit edit;
    // Halves round upward, as floor(x + 0.5) does: 2.5 gives 3, but -2.5 gives -2, while -2.7
    // gives floor(-2.2) = -3. The negative rows also show that setNumber takes them while
    // AllowMinus is off; that flag stops the typed minus.
    const std::pair<double, const char*> rows[] = {
        {2.5, "3"},   {2.4, "2"},   {-2.5, "-2"},       {-2.4, "-2"},        {-2.7, "-3"},
        {-7, "-7"},   {-1, "-1"},   {5000, "1000"},     {-5000, "-1000"},    {0.49, "0"},
    };
    for (const auto& [value, text] : rows) {
        edit.setNumber(value);
        EXPECT_EQ(edit.text(), QLatin1String(text)) << value;
    }
    edit.setAllowDecimal(true);
    edit.setNumber(-12.25);
    EXPECT_EQ(edit.text(), QStringLiteral("-12.25"));
    edit.setAllowDecimal(false);
    EXPECT_EQ(edit.text(), QStringLiteral("-12")) << "turning decimals off rounds the number";
}

TEST(NumEdit, RejectedBoundsKeepTheOldOnesButRewriteTheText)
{
    TNumEdit edit;
    edit.setAllowDecimal(true);
    edit.setMin(0.5);
    edit.setNumber(1);
    // Equal bounds are refused as well: Min is already 0.5, and further down setMin(1000) meets a
    // Max of 1000.
    edit.setMax(0.5);
    EXPECT_EQ(edit.Max(), 1000.0) << "Max not above Min is refused";
    edit.setMin(1000);
    EXPECT_EQ(edit.Min(), 0.5) << "Min not below Max is refused";
    // setText changes the text but not the stored number, which is still 1; the next setter
    // therefore writes 1 over the 77.
    edit.setText(QStringLiteral("77"));
    edit.setMin(2000);
    EXPECT_EQ(edit.text(), QStringLiteral("1")) << "even a refused Min rewrites the text from the number";

    edit.setMax(3);
    edit.setNumber(2.5);
    // The stored 2.5 is clamped to 2 for good: raising Max to 3 again does not bring it back, and
    // the Min of 2.75 then lifts the 2.
    edit.setMax(2);
    EXPECT_EQ(edit.text(), QStringLiteral("2")) << "a lower Max pulls the number down";
    edit.setMax(3);
    edit.setMin(2.75);
    EXPECT_EQ(edit.text(), QStringLiteral("2.75")) << "a higher Min pulls the number up";
    edit.setMax(qInf());
    EXPECT_EQ(edit.Max(), 3.0) << "an infinite bound is refused";
}

TEST(NumEdit, TurningAllowMinusOffMakesTheNumberPositive)
{
    TNumEdit edit;
    edit.setAllowMinus(true);
    edit.setNumber(-7);
    // The sign is dropped, so -7 becomes 7 and not 0.
    edit.setAllowMinus(false);
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    EXPECT_EQ(edit.Number(), 7);
}

TEST(NumEdit, GetterDropsOnlyTheFirstComma)
{
    TNumEdit edit;
    // Columns are the text set, the text after reading and the number read. In 1,2,3 the first
    // comma goes, leaving 12,3, and reading stops at the second one with 12.
    const std::tuple<const char*, const char*, double> rows[] = {
        {"1,2,3", "12,3", 12}, {"1,000", "1000", 1000}, {"12abc", "12abc", 12}, {"abc", "abc", 0},
    };
    for (const auto& [typed, after, number] : rows) {
        edit.setText(QLatin1String(typed));
        // Number() has to come before text(), since it is the read that removes the comma.
        EXPECT_EQ(edit.Number(), number) << typed;
        EXPECT_EQ(edit.text(), QLatin1String(after)) << typed;
    }
}

TEST(NumEdit, TextLongerThan255CharactersIsReadWhole)
{
    TNumEdit edit;
    QString digits = QStringLiteral("1") + QString(299, QLatin1Char('0'));
    // The text is 301 characters long with the comma, a 1 with 299 zeros without it, which is
    // 1e299.
    digits.insert(280, QLatin1Char(','));
    edit.setText(digits);
    EXPECT_DOUBLE_EQ(edit.Number(), 1e299);
    EXPECT_EQ(edit.text().size(), 300) << "the comma past the 255th character is removed too";
}

TEST(NumEdit, ChangeSignalExactlyWhenTheTextChanges)
{
    TNumEdit edit;
    edit.setAllowDecimal(true);
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.setNumber(1);
    EXPECT_EQ(changes.count(), 1);
    edit.setNumber(1);
    // The new Max leaves the number at 1, so the setter writes the text that is already there.
    edit.setMax(500);
    edit.Validate();
    (void)edit.Number();
    EXPECT_EQ(changes.count(), 1) << "writing the same text raises nothing";
    edit.setNumber(0.5);
    EXPECT_EQ(changes.count(), 2);
    // Two changes follow: setText raises the third signal, and Number() turns 1,5 into 15 and
    // raises the fourth.
    edit.setText(QStringLiteral("1,5"));
    (void)edit.Number();
    EXPECT_EQ(changes.count(), 4) << "removing the comma is a change";
}

TEST(NumEdit, KeyPressedIsASignedByte)
{
    NumEditWindow window;
    QTest::keyClicks(window.edit, QStringLiteral("5"));
    EXPECT_EQ(window.edit->KeyPressed(), '5');
    // The character has code 233, and 233 - 256 = -23. The key is recorded although the box
    // refuses it, as the unchanged text shows.
    QTest::sendKeyEvent(QTest::Click, window.edit, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    EXPECT_EQ(window.edit->KeyPressed(), -23) << "233 read as a signed 8-bit value";
    EXPECT_EQ(window.edit->text(), QStringLiteral("5"));
}

TEST(NumEditText, CanonicalForm)
{
    // Numbers are written with up to 15 significant digits, so 0.1 + 0.2 loses its tail and 2.0 /
    // 3 ends in a rounded 7. Plain notation reaches from 0.00001 up to 15 digits before the dot;
    // 0.0000099 and 1e15 already take an exponent. Negative zero loses its sign.
    const std::pair<double, const char*> rows[] = {
        {1, "1"},
        {0.5, "0.5"},
        {-12.25, "-12.25"},
        {1000, "1000"},
        {0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.0000099, "9.9E-6"},
        {1.5e-7, "1.5E-7"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {-123456789012345678.0, "-1.23456789012346E17"},
        {123.456, "123.456"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(NumberToText(value), QLatin1String(text)) << value;
}

TEST(NumEditText, ReadingStopsAtTheFirstCharacterThatDoesNotFit)
{
    // Leading white space and one sign are skipped, but a blank after the sign ends the reading
    // with 0. An exponent without digits is ignored, so 1e+ reads as 1; 0x10 stops at the x, and
    // the words inf and nan count as no number.
    const std::pair<const char*, double> rows[] = {
        {"  -1.5e3xyz", -1500}, {"+7", 7},   {"5.", 5},     {".5", 0.5},     {".", 0},    {"-", 0},
        {"1e", 1},              {"1e+", 1},  {"2E-2", 0.02}, {"12,3", 12},    {"", 0},     {"inf", 0},
        {"nan", 0},             {"0x10", 0}, {"\t\n 8", 8}, {"1.2.3", 1.2}, {"- 5", 0},
    };
    for (const auto& [text, number] : rows)
        EXPECT_DOUBLE_EQ(TextToNumber(QString::fromLatin1(text)), number) << text;
    // A value too large for a double comes back as infinity, not as an error or 0.
    EXPECT_TRUE(std::isinf(TextToNumber(u"1e999")));
}

TEST(NumEditText, KeyRuleTable)
{
    // The text is the one before the key takes effect, and without a selection selectionStart is
    // the cursor position.
    struct Row {
        char16_t code;
        const char* text;
        int selectionStart;
        bool hasSelection, allowMinus, allowDecimal;
        NumEditKey expected;
    };
    using enum NumEditKey;
    // Codes 9, 10 and 13 commit the number and are passed on, but the ban on keys in front of a
    // minus comes before that: 13 at position 0 of -12 is discarded. A selection from 0 lifts the
    // ban for a new minus, yet does not make room for a second dot.
    const Row rows[] = {
        {u'7', "", 0, false, false, false, Accept},
        {8, "12", 2, false, false, false, Accept},
        {9, "12", 2, false, false, false, ValidateAndPass},
        {10, "12", 2, false, false, false, ValidateAndPass},
        {13, "12", 2, false, false, false, ValidateAndPass},
        {13, "-12", 0, false, true, false, Discard},  // nothing at all in front of a minus
        {u'-', "12", 0, false, true, false, Accept},
        {u'-', "12", 1, false, true, false, Discard},
        {u'-', "-12", 0, true, true, false, Accept},  // replaces a selection that starts the text
        {u'.', "12", 2, false, false, true, Accept},
        {u'.', "1.2", 0, true, false, true, Discard},
        {27, "", 0, false, true, true, Discard},
        {3, "", 0, false, true, true, Discard},
    };
    // The code is printed as an int, because several rows hold control characters and a char16_t
    // cannot be streamed as it is.
    for (const Row& row : rows)
        EXPECT_EQ(NumEditKeyRule(row.code, QLatin1String(row.text), row.selectionStart, row.hasSelection,
                                 row.allowMinus, row.allowDecimal),
                  row.expected)
            << int(row.code) << " in " << row.text;
}

}
