/*
 * Starts the fields at the figures a true printer would give, so that the user corrects only what
 * the ruler shows differently. Choosing a square refills both sides and their unit but leaves the
 * margins alone. OK settles the fields, gathers them through Measurement and closes the dialog
 * only when no refusal comes back, while Reset closes it unchecked with a result of its own.
 * Nothing is stored here: the caller acts on the result of exec and reads Measurement while the
 * dialog still exists.
 */
#include "output/CalibrationDialog.h"

#include "controls/NumEdit.h"
#include "output/CalibrationPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The minimum of 0.01 keeps a side above zero; the constructor lowers it for the margins.
TNumEdit* LengthEdit(QWidget* parent, const char* name, double maximum)
{
    auto* edit = new TNumEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAllowDecimal(true);
    edit->setMin(0.01);
    edit->setMax(maximum);
    return edit;
}

// Scales are shown to four decimals because 0.0001 of a 100 mm side is 0.01 mm, the same fineness
// as the two decimals of the offsets.
QString CurrentText(const PrinterCalibration& current)
{
    if (current.IsIdentity())
        return QStringLiteral("Prints on this printer and paper are not calibrated.");
    return QStringLiteral("Now: widths \u00d7 %1, heights \u00d7 %2, moved %3 mm across and %4 mm down.")
        .arg(current.scaleX, 0, 'f', 4)
        .arg(current.scaleY, 0, 'f', 4)
        .arg(current.offsetXMillimetres, 0, 'f', 2)
        .arg(current.offsetYMillimetres, 0, 'f', 2);
}

}  // namespace

// The margins are kept as well as shown, since Measurement passes them on beside the typed ones
// for comparison.
CalibrationDialog::CalibrationDialog(const QString& printer, const QString& paper, QPointF expectedMargins,
                                     const PrinterCalibration& current, QWidget* parent)
    : QDialog(parent), expectedMargins_(expectedMargins)
{
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("Calibrate Printer"));

    auto* intro = new QLabel(
        QStringLiteral("Printer %1, paper %2.\nType what you measured on its calibration page.").arg(printer, paper),
        this);
    auto* status = new QLabel(CurrentText(current), this);

    SquareChoice = new QComboBox(this);
    SquareChoice->setObjectName(QStringLiteral("SquareChoice"));
    // Items are added in the order of CalibrationSquareChoices, and the combo's index is later
    // used directly as an index into that list. Sorting the combo or adding an entry of its own
    // would pick the wrong square.
    for (const CalibrationSquareChoice& square : CalibrationSquareChoices())
        SquareChoice->addItem(square.name);
    MeasuredWidth = LengthEdit(this, "MeasuredWidth", 1000);
    MeasuredHeight = LengthEdit(this, "MeasuredHeight", 1000);
    MeasuredLeft = LengthEdit(this, "MeasuredLeft", 100);
    MeasuredTop = LengthEdit(this, "MeasuredTop", 100);
    // A printable area may begin right at the paper's edge, so a margin of 0 has to be accepted,
    // unlike a side of 0.
    MeasuredLeft->setMin(0);
    MeasuredTop->setMin(0);
    MeasuredLeft->setNumber(expectedMargins.x());
    MeasuredTop->setNumber(expectedMargins.y());
    sideUnit_ = new QLabel(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Square measured:"), SquareChoice);
    auto* sides = new QHBoxLayout;
    sides->addWidget(MeasuredWidth);
    sides->addWidget(new QLabel(QStringLiteral("wide \u00d7"), this));
    sides->addWidget(MeasuredHeight);
    sides->addWidget(sideUnit_);
    form->addRow(QStringLiteral("Its printed sides:"), sides);
    form->addRow(QStringLiteral("Paper's left edge to the corner mark (mm):"), MeasuredLeft);
    form->addRow(QStringLiteral("Paper's top edge to the corner mark (mm):"), MeasuredTop);
    auto* expected = new QLabel(QStringLiteral("The corner mark should be %1 mm from the left edge and %2 mm "
                                               "from the top edge: the printable area's margins.")
                                    .arg(expectedMargins.x(), 0, 'f', 1)
                                    .arg(expectedMargins.y(), 0, 'f', 1),
                                this);
    expected->setWordWrap(true);
    Refusal = new QLabel(this);
    Refusal->setObjectName(QStringLiteral("CalibrationRefusal"));
    Refusal->setWordWrap(true);
    Refusal->setStyleSheet(QStringLiteral("color: #b00020;"));
    Refusal->hide();

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    ResetButton = new QPushButton(QStringLiteral("&Reset"), this);
    ResetButton->setToolTip(QStringLiteral("Print on this printer and paper as it prints, uncalibrated"));
    OkButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ResetButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(status);
    layout->addLayout(form);
    layout->addWidget(expected);
    layout->addWidget(Refusal);
    layout->addLayout(buttons);

    // Connected only after the combo is filled: the first item added to an empty combo makes it
    // current and emits this signal, which would call SquareChosen before the edits and the unit
    // label exist.
    connect(SquareChoice, &QComboBox::currentIndexChanged, this, &CalibrationDialog::SquareChosen);
    connect(OkButton, &QPushButton::clicked, this, &CalibrationDialog::AcceptWhenMeasured);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The result 2 differs from accepted (1) and rejected (0), so the caller can tell Reset from
    // both. The figures are not checked, as none are used.
    connect(ResetButton, &QPushButton::clicked, this, [this] { done(ResetToIdentity); });
    // The first item became current before the connection was made, so the sides and unit are
    // filled by hand here.
    SquareChosen(0);
}

// Replaces any sides already typed, since they belonged to another square and perhaps another
// unit. A combo without a current item reports -1, which is taken as the first square.
void CalibrationDialog::SquareChosen(int index)
{
    const CalibrationSquareChoice& square = CalibrationSquareChoices().at(std::max(index, 0));
    // The sides start at the square's own length: what a true printer
    // prints.
    const double length = square.inches ? square.millimetres / MillimetresPerInch : square.millimetres;
    // The edits hold the square's own unit: a 4 in square, stored as 101.6 mm, starts at 101.6 /
    // 25.4 = 4, a 100 mm one at 100.
    MeasuredWidth->setNumber(length);
    MeasuredHeight->setNumber(length);
    sideUnit_->setText(square.inches ? QStringLiteral("in") : QStringLiteral("mm"));
}

void CalibrationDialog::AcceptWhenMeasured()
{
    // A figure typed and not yet left counts as typed.
    for (TNumEdit* edit : {MeasuredWidth, MeasuredHeight, MeasuredLeft, MeasuredTop})
        edit->Validate();
    // Must follow the Validate calls, because Measurement reads the numbers the edits hold.
    const QString refusal = CalibrationRefusal(Measurement());
    Refusal->setText(refusal);
    // An empty refusal also hides the message left by an earlier press of OK.
    Refusal->setVisible(!refusal.isEmpty());
    if (refusal.isEmpty())
        accept();
}

// The sides are passed in the chosen square's unit, with the square alongside to tell which; the
// margins are in millimetres whatever the square.
CalibrationMeasurement CalibrationDialog::Measurement() const
{
    const CalibrationSquareChoice& square = CalibrationSquareChoices().at(std::max(SquareChoice->currentIndex(), 0));
    return MeasurementOf(square, MeasuredWidth->Number(), MeasuredHeight->Number(),
                         QPointF(MeasuredLeft->Number(), MeasuredTop->Number()), expectedMargins_);
}
