#pragma once

#include <QColor>
#include <QPalette>
#include <variant>

// The colour of a control's part: either a fixed colour or one of the
// desktop's scheme colours. A scheme colour is looked up in the control's
// palette each time the control paints, so the control follows the user's
// colour scheme the way the button face and window text do.
class ControlColor {
public:
    ControlColor(QPalette::ColorRole role) : value(role) {}
    ControlColor(const QColor& fixed) : value(fixed) {}
    ControlColor(Qt::GlobalColor fixed) : value(QColor(fixed)) {}

    [[nodiscard]] QColor resolved(const QPalette& palette) const
    {
        if (const auto* role = std::get_if<QPalette::ColorRole>(&value))
            return palette.color(*role);
        return std::get<QColor>(value);
    }

    friend bool operator==(const ControlColor&, const ControlColor&) = default;

private:
    std::variant<QPalette::ColorRole, QColor> value;
};

// The scheme colours the controls start with, by the names the form library
// gives them.
namespace SystemColor {
inline constexpr QPalette::ColorRole BtnFace = QPalette::Button;
inline constexpr QPalette::ColorRole BtnHighlight = QPalette::Light;
inline constexpr QPalette::ColorRole BtnShadow = QPalette::Dark;
inline constexpr QPalette::ColorRole WindowText = QPalette::WindowText;
inline constexpr QPalette::ColorRole ThreeDLight = QPalette::Midlight;
inline constexpr QPalette::ColorRole ThreeDDarkShadow = QPalette::Shadow;
}
