// The printer's state in the user's words, for the status line and for the
// question before a page goes to a queue that will not print it now.
#pragma once

#include "platform/PrinterState.h"

#include <QString>

// What needs saying about the printer, most pressing first, joined by
// commas ("Printer paused, Cyan ink low"); empty while all is well.
[[nodiscard]] QString DescribePrinterState(const platform::PrinterState& state);

// True when the printer says something that the user must act on (paused,
// stopped, offline, out of paper) rather than merely be told (a supply
// running low).
[[nodiscard]] bool StateNeedsAction(const platform::PrinterState& state);

// The question to ask before sending a page to a queue that holds its jobs
// (paused or stopped); empty when the page prints at once.
[[nodiscard]] QString QuestionBeforePrinting(const QString& printerName, const platform::PrinterState& state);
