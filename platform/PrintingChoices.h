// The program's own page in the print and printer setup dialogs: the
// printer's resolution, offered when its driver has more than one, how
// much the printed pictures are sharpened, and the printer's colour.
#pragma once

#include "platform/Printer.h"

#include <QWidget>

class QAbstractPrintDialog;
class QComboBox;
class QLabel;

namespace platform {

class ColourChoices;

class PrintingChoices : public QWidget {
    Q_OBJECT

public:
    // Shows what is chosen on the printer now.
    explicit PrintingChoices(Printer& printer, QWidget* parent = nullptr);

    // Offers the resolutions of the named printer, the one chosen for it
    // selected.
    void ShowPrinter(const QString& printerName);
    // Follows the printer chosen in the dialog, when its printer list can
    // be found; otherwise the choice is checked against the printer when
    // it is applied.
    void FollowPrinterListOf(QAbstractPrintDialog& dialog);

    // 0 while no choice is offered.
    [[nodiscard]] int ChosenResolution() const;
    [[nodiscard]] Sharpening ChosenSharpening() const;

    // Gives the printer what is chosen here.
    void Apply() const;

private:
    void Offer(const QList<int>& offered, int chosen);

    Printer& printer_;
    QLabel* resolutionLabel_;
    QComboBox* resolution_;
    QComboBox* sharpening_;
    ColourChoices* colour_;
};

}  // namespace platform
