// What the print and page bitmap commands share when they hand the page to
// a job: the page as the window holds it, the print dialog and the job's
// progress and outcome.
#pragma once

#include "output/PageOutput.h"
#include "output/PrintSettings.h"
#include "platform/JobQueue.h"

#include <functional>

class QWidget;
class TForm1;
struct PagePictures;

// The page's pictures as their frames stand on the preview panel, for an
// output of outputSize pixels, made in the picture store's folder.
[[nodiscard]] PageRequest RequestForPage(const PagePictures& page, const QWidget* previewPanel, QSize outputSize);

// Tells the job's progress to its queue and stops once it is cancelled.
[[nodiscard]] OutputProgress JobProgress(platform::JobControl& control);

// What a printing job leaves for the window: a failure told in a box;
// success and Cancel say nothing.
[[nodiscard]] platform::JobResult TellPrintFailure(const OutputResult& result);

// Shows the print dialog over window for its printer, then runs print with
// what a page needs of the printer as the dialog left it, taken then (the
// window may change the printer while the page is made). Nothing on
// Cancel, or when the chosen queue holds its jobs (paused or stopped) and
// the user would rather not send the page there now. What the print system
// and the colour manager are asked (the printers' colour profiles, which
// the dialog shows; the queue's state) is asked in jobs, never on the
// window's thread.
void ChoosePrintSettings(TForm1& window, std::function<void(const PrintSettings&)> print);
