// What a page keeps besides its pictures: the unit it is shown in, whose
// preview pixels its frames are measured in, the grid, and the paper's
// orientation, which the page's size follows.
#pragma once

#include "layouts/LayoutFile.h"

struct PageSettings {
    DisplayUnit unit = DisplayUnit::Inches;
    bool grid = true;
    PaperOrientation orientation = PaperOrientation::Portrait;

    bool operator==(const PageSettings&) const = default;
};
