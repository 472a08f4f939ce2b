// What the print system answered when a job was handed to it.
#pragma once

#include <QString>

namespace platform {

// The print system's reason for refusing the last job that this thread
// handed to it (the queue was removed, stopped or refuses jobs), or an empty
// text when it took the job. Qt's printing hands the job to CUPS when the
// painter ends but drops CUPS's answer, so it is asked here afterwards.
// Empty too when no CUPS client library is loaded.
[[nodiscard]] QString LastPrintSubmissionError();

}  // namespace platform
