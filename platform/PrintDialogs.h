// The print dialog and the printer setup dialog, both acting on the
// program's printer. Tests put a stand-in in their place.
#pragma once

#include "platform/Seam.h"

class QPrinter;
class QWidget;

namespace platform {

// The print dialog with its default options (no page range, no
// selection). True when the user chose to print; the printer then carries
// what was chosen. After either dialog, OK or Cancel, the device is on the
// paper chosen for its printer (Printer::KeepDeviceOnChoice).
bool ChoosePrintOptions(QWidget* owner, QPrinter* printer);

// Printer, paper and orientation. True after OK.
bool ChoosePrinterSetup(QWidget* owner, QPrinter* printer);

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual bool Print(QWidget* owner, QPrinter* printer) = 0;
    virtual bool Setup(QWidget* owner, QPrinter* printer) = 0;
};

template <>
PrintDialogs& Seam<PrintDialogs>::Real();


}  // namespace platform
