// What is chosen for one printer in the printer setup and print dialogs:
// the paper by its driver's keyword, the driver's borderless option and the
// resolution by its driver's keyword. One value per printer, kept by the
// printer and by the settings from one run to the next; both dialogs show
// it, and the preview, the page's pixels and the job are made from it.
#pragma once

#include <QMap>
#include <QString>

namespace platform {

struct PaperChoice {
    QString paper;       // empty: the driver's default paper
    bool borderlessOption = false;
    QString resolution;  // empty: the driver's default resolution

    bool operator==(const PaperChoice&) const = default;
};

// By printer name.
using PaperChoices = QMap<QString, PaperChoice>;

}  // namespace platform
