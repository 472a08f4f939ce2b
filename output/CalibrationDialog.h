// The "Calibrate Printer" dialog: for one printer and paper, the user types
// what the calibration page measured with a ruler (a square's sides and the
// corner mark's distances from the paper's edges). It only collects the
// figures; what they make is worked out by CalibrationFrom, and OK closes
// it only when CalibrationRefusal has nothing against them, which it shows
// otherwise.
#pragma once

#include "output/PrinterCalibration.h"

#include <QDialog>
#include <QPointF>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class TNumEdit;

class CalibrationDialog : public QDialog {
    Q_OBJECT

public:
    // What the dialog was closed with: OK, Reset (forget the calibration)
    // or Cancel.
    enum Outcome { Cancelled = QDialog::Rejected, Calibrated = QDialog::Accepted, ResetToIdentity = 2 };

    // For printer on paper, whose printable area starts expectedMargins
    // (millimetres from the paper's left and top edges) in, and is now
    // calibrated with current.
    CalibrationDialog(const QString& printer, const QString& paper, QPointF expectedMargins,
                      const PrinterCalibration& current, QWidget* parent = nullptr);

    // The figures as typed.
    [[nodiscard]] CalibrationMeasurement Measurement() const;

    QComboBox* SquareChoice = nullptr;
    TNumEdit* MeasuredWidth = nullptr;
    TNumEdit* MeasuredHeight = nullptr;
    TNumEdit* MeasuredLeft = nullptr;
    TNumEdit* MeasuredTop = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ResetButton = nullptr;
    // Why the figures typed make no calibration; hidden while they do.
    QLabel* Refusal = nullptr;

private:
    void SquareChosen(int index);
    void AcceptWhenMeasured();

    QPointF expectedMargins_;
    QLabel* sideUnit_ = nullptr;
};
