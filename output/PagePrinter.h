// One printed page: the placed pictures on the printer's printable area.
#pragma once

#include "output/PageRenderer.h"

#include <QString>
#include <vector>

class QPrinter;

// Prints one page with the pictures, each mapped from the page preview of
// previewSize onto the printable area. When the printer writes a file, the
// file is written completely or not at all. Returns an empty text when the
// page went to the printer, otherwise what went wrong.
[[nodiscard]] QString PrintPage(QPrinter& printer, std::vector<PagePicture> pictures, QSize previewSize);
