// The program's own page in the print and printer setup dialogs: the
// printer's resolution, offered when its driver has more than one, how
// much the printed pictures are sharpened, whether they get cut marks, the
// printer's colour, and the paper by the driver's own names, borderless
// sizes among them, with the overspray of a borderless page.
#pragma once

#include "platform/Printer.h"

#include <QWidget>

class QAbstractPrintDialog;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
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
    // it is applied. The dialog's own paper list (in its Properties) shows
    // the paper chosen here, and a paper the user picks there is chosen
    // here too.
    void FollowPrinterListOf(QAbstractPrintDialog& dialog);

    // 0 while no choice is offered.
    [[nodiscard]] int ChosenResolution() const;
    [[nodiscard]] Sharpening ChosenSharpening() const;
    [[nodiscard]] bool ChosenCutMarks() const;

    // The driver's keyword of the paper chosen here; empty while no paper
    // is offered.
    [[nodiscard]] QString ChosenPaper() const;
    [[nodiscard]] bool ChosenBorderlessOption() const;
    [[nodiscard]] double ChosenOverspray() const;

    // Gives the printer what is chosen here.
    void Apply() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Offer(const QList<DriverResolution>& offered, const DriverResolution& chosen);
    // The dialog's own paper list: shows the paper chosen here when it
    // appears, and gives a paper the user picks in it to this page.
    void FollowDialogPaperList(QComboBox& list);
    void TakeDialogPaper(const QComboBox& list);
    [[nodiscard]] int DialogPaperIndex(const QComboBox& list, const QString& keyword) const;

    void AddPaperRows(QFormLayout& form);
    void OfferPapers(const QString& printerName);
    // The overspray is asked only of a borderless page.
    void ShowOversprayWhenBorderless();
    void ApplyPaper() const;

    Printer& printer_;
    QLabel* resolutionLabel_;
    QComboBox* resolution_;
    QComboBox* sharpening_;
    QCheckBox* cutMarks_;
    ColourChoices* colour_;

    QList<DriverResolution> offeredResolutions_;
    QString shownPrinter_;
    QString paperWhenListShown_;
    QLabel* paperLabel_ = nullptr;
    QComboBox* paper_ = nullptr;
    QCheckBox* borderless_ = nullptr;
    QLabel* oversprayLabel_ = nullptr;
    QDoubleSpinBox* overspray_ = nullptr;
};

}  // namespace platform
