// What a page keeps besides its pictures: the unit it is shown in, whose
// preview pixels its frames are measured in, the grid, and the paper's
// orientation, which the page's size follows.
#pragma once

enum class DisplayUnit { Inches, Millimetres };
enum class PaperOrientation { Portrait, Landscape };

struct PageSettings {
    DisplayUnit unit = DisplayUnit::Inches;
    bool grid = true;
    PaperOrientation orientation = PaperOrientation::Portrait;

    bool operator==(const PageSettings&) const = default;
};
