#include "platform/PrintOptionsUnfolded.h"

#include <QPrintDialog>
#include <QPushButton>

namespace platform {

bool UnfoldPrintOptions(QPrintDialog& dialog)
{
    // The button's caption in the user's language, as the dialog words it.
    const QString unfold = QPrintDialog::tr("&Options >>");
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() != unfold)
            continue;
        button->click();
        return button->text() != unfold;
    }
    return false;
}

}  // namespace platform
