#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringView>

// A single-line box for one real number. Typing is filtered so that only a
// well-formed number can be entered; the number is kept between Min and Max,
// rounded to a whole number unless AllowDecimal, and the text is rewritten in
// its canonical form when the program sets a value or the user leaves the box
// (or types Tab, Enter or line feed). Text that arrives other than by typing
// (pasted, dropped, written by a spin control) is not filtered. Every change
// of the text, typed or written, raises QLineEdit::textChanged.
class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The number the text says now. The first comma in the text is removed
    // first (a pasted 1,000 reads 1000), which rewrites the text.
    [[nodiscard]] double Number();
    // Clamps, rounds unless AllowDecimal, and writes the text.
    void setNumber(double value);

    [[nodiscard]] bool AllowDecimal() const { return allowDecimal; }
    void setAllowDecimal(bool value);
    [[nodiscard]] bool AllowMinus() const { return allowMinus; }
    void setAllowMinus(bool value);
    [[nodiscard]] double Max() const { return maximum; }
    void setMax(double value);
    [[nodiscard]] double Min() const { return minimum; }
    void setMin(double value);

    // The code of the last character offered to the box, as a signed 8-bit
    // value: codes above 127 read negative.
    [[nodiscard]] int KeyPressed() const { return keyPressed; }

public Q_SLOTS:
    // Commits the typed text: reads it, keeps it within Min and Max and
    // writes it in canonical form, without rounding.
    void Validate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void writeText();
    bool offerCharacter(char16_t code);

    bool allowDecimal = false;
    bool allowMinus = false;
    double number = 0;
    double maximum = 1000.0;
    double minimum = -1000.0;
    int keyPressed = 0;
};

// The canonical text of a number: at most 15 significant digits, "." as the
// decimal separator whatever the locale, no trailing zeros, no point for whole
// numbers, and the exponent form (1.5E-7, 2E20) only below 0.00001 or with
// more than 15 digits before the point.
[[nodiscard]] QString NumberToText(double value);

// The number at the start of a text, read as the C library reads decimals:
// white space, an optional sign, digits with an optional point and fraction,
// an optional exponent; reading stops at the first character that does not
// fit, and a text that starts with no number reads 0.
[[nodiscard]] double TextToNumber(QStringView text);

// A whole number for the box when decimals are off: the nearest one, halves
// rounded up (2.5 gives 3, -2.5 gives -2, -2.4 gives -2).
[[nodiscard]] double RoundToWhole(double value);

// What the box does with one typed character.
enum class NumEditKey {
    Accept,           // the character reaches the text
    Discard,          // the character is swallowed
    ValidateAndPass,  // Tab, Enter, line feed: commit the text, then go on
};
// The typing rule, given the text and where the selection (or the caret,
// when nothing is selected) starts.
[[nodiscard]] NumEditKey NumEditKeyRule(char16_t code, const QString& text, int selectionStart, bool hasSelection,
                                        bool allowMinus, bool allowDecimal);
