// What the print and page bitmap commands share when they hand the page to
// a job: the page as the window holds it, and the job's progress.
#pragma once

#include "output/PageOutput.h"

class QWidget;
struct PagePictures;

namespace platform {
class JobControl;
}

// The page's pictures as their frames stand on the preview panel, for an
// output of outputSize pixels, made in the picture store's folder.
[[nodiscard]] PageRequest RequestForPage(const PagePictures& page, const QWidget* previewPanel, QSize outputSize);

// Tells the job's progress to its queue and stops once it is cancelled.
[[nodiscard]] OutputProgress JobProgress(platform::JobControl& control);
