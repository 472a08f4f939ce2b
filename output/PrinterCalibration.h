// How far a printer's prints on a paper are from true, as the user measured
// it on the calibration page, and what is kept of it from one run to the
// next: two scales and two offsets per printer and paper.
#pragma once

#include "output/PrintPlacement.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class QPrinter;
namespace platform {
class Printer;
}

// What one printer does on one paper: a length printed too short by the
// printer is made longer by scale; a point printed too far right or down
// is moved back by the offset (in millimetres; negative moves left or up).
struct PrinterCalibration {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetXMillimetres = 0.0;
    double offsetYMillimetres = 0.0;

    [[nodiscard]] bool IsIdentity() const
    {
        return scaleX == 1.0 && scaleY == 1.0 && offsetXMillimetres == 0.0 && offsetYMillimetres == 0.0;
    }
    bool operator==(const PrinterCalibration&) const = default;
};

// What the user read with a ruler on the calibration page, in millimetres:
// the printed sides of one of its squares (squareMillimetres long as
// drawn), and the distances from the paper's left and top edges to the
// top-left corner mark, which should be the printable area's margins.
struct CalibrationMeasurement {
    double squareMillimetres = 100.0;
    double measuredWidth = 100.0;
    double measuredHeight = 100.0;
    double expectedLeft = 0.0;
    double expectedTop = 0.0;
    double measuredLeft = 0.0;
    double measuredTop = 0.0;
    // Whether the square's sides were typed in inches, for telling the
    // user what they typed in their own unit.
    bool inches = false;
};

// What a calibration may do. A printer prints within a few per cent of
// true; a side measured a fifth short or a quarter long is already far
// past that, and beyond it the figures were misread or typed in the wrong
// unit (a 100 mm square typed as 1 mm would make every print 100 times
// larger). An offset past an inch is a paper fed askew or a margin
// measured from the wrong edge, not a printer to correct.
inline constexpr double SmallestCalibrationScale = 0.8;
inline constexpr double LargestCalibrationScale = 1.25;
inline constexpr double LargestCalibrationOffset = 25.4;  // mm either way

// A square of the calibration page the user may measure, and the unit its
// sides are typed in.
struct CalibrationSquareChoice {
    QString name;
    double millimetres;
    bool inches;
};

// The 100 mm and 4 in squares, and the 50 mm and 2 in squares that small
// papers carry instead.
[[nodiscard]] const std::vector<CalibrationSquareChoice>& CalibrationSquareChoices();

// The measurement of square's sides typed as width x height in its unit,
// with the margins measured (left, top) and expected, in millimetres.
[[nodiscard]] CalibrationMeasurement MeasurementOf(const CalibrationSquareChoice& square, double width,
                                                   double height, QPointF measuredMargins,
                                                   QPointF expectedMargins);

// Why measured cannot make a calibration, in one or two sentences for the
// user in the unit the square was typed in: a side that is no length, a
// scale outside SmallestCalibrationScale to LargestCalibrationScale, or an
// offset past LargestCalibrationOffset. Empty when it can.
[[nodiscard]] QString CalibrationRefusal(const CalibrationMeasurement& measured);

// The calibration that makes the measured page true: scale = drawn /
// measured on each side, offset = expected - measured margin. Nothing,
// when CalibrationRefusal has a reason.
[[nodiscard]] std::optional<PrinterCalibration> CalibrationFrom(const CalibrationMeasurement& measured);

// Whether calibration is within the bounds above (and its numbers finite).
[[nodiscard]] bool CalibrationWithinBounds(const PrinterCalibration& calibration);

// Puts calibration into placement for an output of dpi pixels per inch.
void ApplyCalibration(const PrinterCalibration& calibration, int dpi, PrintPlacement& placement);

// The text a calibration is kept as: "scaleX scaleY offsetX offsetY", and
// back; nothing when the text is not four numbers within the bounds.
[[nodiscard]] QString CalibrationText(const PrinterCalibration& calibration);
[[nodiscard]] std::optional<PrinterCalibration> CalibrationFromText(const QString& text);

// The name a calibration is kept under for a printer: its queue, or the PDF
// file printer's entry when the page goes to a file.
[[nodiscard]] QString CalibratedPrinterName(const QPrinter& printer);
// The name of the paper a printer is set to: the driver's keyword, or
// without one the paper's common name ("A4").
[[nodiscard]] QString CalibratedPaperName(platform::Printer& printer);

// The calibrations the program knows, by printer and paper: read from the
// settings as the window is built, written when it closes.
class PrinterCalibrations {
public:
    // The key of a printer and paper: "<printer>/<paper>".
    [[nodiscard]] static QString KeyOf(const QString& printer, const QString& paper);

    [[nodiscard]] PrinterCalibration Of(const QString& printer, const QString& paper) const;
    // Setting the identity forgets the printer and paper.
    void Set(const QString& printer, const QString& paper, const PrinterCalibration& calibration);

    [[nodiscard]] const QMap<QString, PrinterCalibration>& All() const { return byKey_; }
    void SetAll(const QMap<QString, PrinterCalibration>& byKey) { byKey_ = byKey; }

private:
    QMap<QString, PrinterCalibration> byKey_;
};

// The program's calibrations.
PrinterCalibrations& Calibrations();
