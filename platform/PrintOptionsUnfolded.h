// Qt's own print dialog (the one it shows on Linux) opens with its options
// folded away behind "Options >>", and Qt 6.4 has no call to open it
// unfolded: QPrintDialog::setOptions only says which options exist, and the
// folding is the dialog's private state. The program presses the dialog's
// own button for the user before the dialog shows, so that the options of
// every print are in view.
#pragma once

class QPrintDialog;

namespace platform {

// Unfolds the dialog's options; a dialog without the button (another
// platform's, a later Qt's) is left as it is. True when it unfolded them.
bool UnfoldPrintOptions(QPrintDialog& dialog);

}  // namespace platform
