#include "controls/NumEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>

QString NumberToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // d.dddddddddddddde±x: fifteen significant digits, rounded, and to_chars
    // ignores the user's locale.
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const QString form = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype exponentAt = form.indexOf(QLatin1Char('e'));
    const int exponent = form.mid(exponentAt + 1).toInt();
    QString digits = form.left(1) + form.mid(2, exponentAt - 2);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text = value < 0 ? QStringLiteral("-") : QString();
    if (exponent < -5 || exponent >= 15) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        return text + QLatin1Char('E') + QString::number(exponent);
    }
    if (exponent < 0)
        return text + QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    const qsizetype wholeDigits = exponent + 1;
    text += digits.left(wholeDigits).leftJustified(wholeDigits, QLatin1Char('0'));
    if (digits.size() > wholeDigits)
        text += QLatin1Char('.') + digits.mid(wholeDigits);
    return text;
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

}

double TextToNumber(QStringView text)
{
    const qsizetype length = text.size();
    qsizetype at = 0;
    auto digitsFrom = [&](qsizetype from) {
        qsizetype to = from;
        while (to < length && isDigit(text[to]))
            ++to;
        return to;
    };
    while (at < length && isCSpace(text[at]))
        ++at;
    const qsizetype numberStart = at;
    if (at < length && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        ++at;
    const qsizetype wholeEnd = digitsFrom(at);
    qsizetype end = wholeEnd;
    bool anyDigit = wholeEnd > at;
    if (end < length && text[end] == QLatin1Char('.')) {
        const qsizetype fractionEnd = digitsFrom(end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0;
    if (end < length && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype exponentDigits = end + 1;
        if (exponentDigits < length
            && (text[exponentDigits] == QLatin1Char('+') || text[exponentDigits] == QLatin1Char('-')))
            ++exponentDigits;
        const qsizetype exponentEnd = digitsFrom(exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    // Only the matched part is handed on, so strtod's own extras (hex,
    // infinity, nan) never apply; the C locale keeps "." the separator.
    const QByteArray number = text.mid(numberStart, end - numberStart).toLatin1();
    return strtod_l(number.constData(), nullptr, cLocale());
}

double RoundToWhole(double value)
{
    // Halves go up; floor rather than truncation keeps negative whole
    // numbers as they are (-7 stays -7, not -6).
    return std::floor(value + 0.5);
}

NumEditKey NumEditKeyRule(char16_t code, const QString& text, int selectionStart, bool hasSelection,
                          bool allowMinus, bool allowDecimal)
{
    // Nothing can be typed in front of a minus sign.
    if (!text.isEmpty() && selectionStart == 0 && !hasSelection && text.front() == QLatin1Char('-'))
        return NumEditKey::Discard;
    if (code >= u'0' && code <= u'9')
        return NumEditKey::Accept;
    switch (code) {
    case 8:
        return NumEditKey::Accept;
    case 9:
    case 10:
    case 13:
        return NumEditKey::ValidateAndPass;
    case u'-':
        return allowMinus && (text.isEmpty() || selectionStart == 0) ? NumEditKey::Accept : NumEditKey::Discard;
    case u'.':
        return allowDecimal && !text.contains(QLatin1Char('.')) ? NumEditKey::Accept : NumEditKey::Discard;
    default:
        return NumEditKey::Discard;
    }
}

namespace {

// How a key press reaches the box: as a typed character (filtered), as an
// editing key that types nothing (arrows, Home, Delete, Shift+Insert: passed
// on untouched), or as neither (Alt combinations, composed text: left to the
// window).
struct Keystroke {
    enum Kind { Character, Editing, Elsewhere } kind;
    char16_t code = 0;
};

Keystroke keystroke(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Backspace:
        return {Keystroke::Character, 8};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {Keystroke::Character, char16_t(control ? 10 : 13)};
    case Qt::Key_Escape:
        return {Keystroke::Character, 27};
    default:
        break;
    }
    if (key >= Qt::Key_Escape)
        return {Keystroke::Editing};
    if (modifiers & Qt::AltModifier)
        return {Keystroke::Elsewhere};
    // Control with a letter types that letter's control character, which
    // the filter then refuses; copy, paste and cut included.
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
        return {Keystroke::Character, char16_t(key - Qt::Key_A + 1)};
    const QString text = event.text();
    if (text.isEmpty())
        return {Keystroke::Editing};
    if (text.size() > 1)
        return {Keystroke::Elsewhere};
    return {Keystroke::Character, text.front().unicode()};
}

}

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Composed input would bypass the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

double TNumEdit::Number()
{
    // The whole text is read, however long; nothing is cut at a fixed size.
    QString current = text();
    const qsizetype comma = current.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        current.remove(comma, 1);
        setText(current);
    }
    number = TextToNumber(current);
    return number;
}

void TNumEdit::setNumber(double value)
{
    if (!std::isnan(value)) {
        number = value;
        if (number > maximum)
            number = maximum;
        if (number < minimum)
            number = minimum;
        if (!allowDecimal)
            number = RoundToWhole(number);
    }
    writeText();
}

void TNumEdit::setAllowDecimal(bool value)
{
    allowDecimal = value;
    if (!allowDecimal)
        number = RoundToWhole(number);
    writeText();
}

void TNumEdit::setAllowMinus(bool value)
{
    allowMinus = value;
    if (!allowMinus && number < 0)
        number = -number;
    writeText();
}

void TNumEdit::setMax(double value)
{
    if (value > minimum && std::isfinite(value))
        maximum = value;
    if (number > maximum)
        number = maximum;
    writeText();
}

void TNumEdit::setMin(double value)
{
    if (value < maximum && std::isfinite(value))
        minimum = value;
    if (number < minimum)
        number = minimum;
    writeText();
}

void TNumEdit::Validate()
{
    const QString current = text();
    double value = current.isEmpty() ? 0 : TextToNumber(current);
    if (!(value >= minimum))
        value = minimum;
    if (value > maximum)
        value = maximum;
    number = value;
    writeText();
}

void TNumEdit::writeText()
{
    const QString canonical = NumberToText(number);
    if (canonical != text())
        setText(canonical);
}

bool TNumEdit::offerCharacter(char16_t code)
{
    keyPressed = static_cast<qint8>(code <= 0xFF ? code : u'?');
    const int selectionStartsAt = hasSelectedText() ? selectionStart() : cursorPosition();
    switch (NumEditKeyRule(code, text(), selectionStartsAt, hasSelectedText(), allowMinus, allowDecimal)) {
    case NumEditKey::Discard:
        return false;
    case NumEditKey::ValidateAndPass:
        Validate();
        return true;
    case NumEditKey::Accept:
        return true;
    }
    return false;
}

bool TNumEdit::event(QEvent* event)
{
    // Tab moves the focus before keyPressEvent would see it, so it is
    // offered to the filter here.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            offerCharacter(9);
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    const Keystroke stroke = keystroke(*event);
    if (stroke.kind == Keystroke::Elsewhere) {
        event->ignore();
        return;
    }
    if (stroke.kind == Keystroke::Editing) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (offerCharacter(stroke.code)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A refused Enter or Escape still reaches the window, whose default and
    // cancel buttons act on those keys.
    if (stroke.code == 13 || stroke.code == 10 || stroke.code == 27)
        event->ignore();
    else
        event->accept();
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the box commits it; a context menu opening over it, or another
    // program taking the focus, does not leave it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Validate();
}
