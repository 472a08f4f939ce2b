/*
 * Turns ruler readings of a printed square and its margins into a scale and an offset for each
 * axis, and keeps them by printer and paper. CalibrationFrom takes what MeasurementOf puts
 * together and gives a result only when CalibrationRefusal finds no reason against it. The text
 * form passes through the same bounds on its way back in, so neither route yields a calibration
 * beyond them. When a page is printed, the entry is looked up in the one object behind
 * Calibrations() and ApplyCalibration turns it into pixels.
 */
#include "output/PrinterCalibration.h"

#include "output/CalibrationPage.h"
#include "platform/Printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QLocale>
#include <QStringList>
#include <cmath>

const std::vector<CalibrationSquareChoice>& CalibrationSquareChoices()
{
    // The sizes are in millimetres even for the inch squares (4 in is 101.6); the flag only tells
    // in which unit the sides are typed.
    static const std::vector<CalibrationSquareChoice> choices = {
        {QStringLiteral("100 mm square"), 100.0, false},
        {QStringLiteral("4 in square"), 4 * MillimetresPerInch, true},
        {QStringLiteral("50 mm square"), 50.0, false},
        {QStringLiteral("2 in square"), 2 * MillimetresPerInch, true},
    };
    return choices;
}

CalibrationMeasurement MeasurementOf(const CalibrationSquareChoice& square, double width, double height,
                                     QPointF measuredMargins, QPointF expectedMargins)
{
    // Only the two sides are converted, as the square's size and the margins are in millimetres
    // already: 3.9 typed for the 4 in square becomes 99.06 mm.
    const double unit = square.inches ? MillimetresPerInch : 1.0;
    // The fields are filled by position: the expected margins come before the measured ones, the
    // other way round from this function's parameters.
    return CalibrationMeasurement{square.millimetres, width * unit,        height * unit,
                                  expectedMargins.x(), expectedMargins.y(), measuredMargins.x(),
                                  measuredMargins.y(), square.inches};
}

namespace {

bool ScaleWithinBounds(double scale)
{
    // Both ends count as within. A NaN fails both comparisons, and the infinity that a side of
    // zero gives fails the upper one.
    return scale >= SmallestCalibrationScale && scale <= LargestCalibrationScale;
}

// A number that is not one (NaN) is within no bounds.
bool OffsetWithinBounds(double offset) { return std::abs(offset) <= LargestCalibrationOffset; }

// A length in millimetres as the user typed it: in inches or millimetres.
QString TypedLength(double millimetres, bool inches)
{
    // The C locale writes a decimal point whatever the user's language, and four significant
    // digits hide conversion noise: 101.6 mm reads "4 in".
    if (inches)
        return QStringLiteral("%1 in").arg(QLocale::c().toString(millimetres / MillimetresPerInch, 'g', 4));
    return QStringLiteral("%1 mm").arg(QLocale::c().toString(millimetres, 'g', 4));
}

// side is "width" or "height", measured as "wide" or "high".
QString SideRefusal(const CalibrationMeasurement& measured, const char* side, const char* measuredAs, double length)
{
    const double drawn = measured.squareMillimetres;
    const QString typed = TypedLength(length, measured.inches);
    if (!(length > 0))
        return QStringLiteral("The square's printed %1, %2, is no length: type what the ruler shows.")
            .arg(QLatin1String(side), typed);
    // Scale is drawn over measured, so the largest scale gives the shortest side allowed: a 100 mm
    // square may measure 80 to 125 mm. One arg() call fills all the places in a single pass.
    return QStringLiteral("The square is %1 as drawn, so a print of it measures between %2 and %3 each way; "
                          "%4 %5 is not a print of it. Measure it again, in %6.")
        .arg(TypedLength(drawn, measured.inches), TypedLength(drawn / LargestCalibrationScale, measured.inches),
             TypedLength(drawn / SmallestCalibrationScale, measured.inches), typed,
             QLatin1String(measuredAs),
             measured.inches ? QStringLiteral("inches") : QStringLiteral("millimetres"));
}

QString MarginRefusal(const char* edge, double measuredMargin, double expectedMargin)
{
    // Margins are told in millimetres even when the square was typed in inches, because that is
    // how they are measured.
    return QStringLiteral("The corner mark measured %1 from the paper's %2 edge, where it should be %3: a "
                          "calibration moves prints at most %4 either way. Measure from the %2 edge of the "
                          "paper to the corner mark again.")
        .arg(TypedLength(measuredMargin, false), QLatin1String(edge), TypedLength(expectedMargin, false),
             TypedLength(LargestCalibrationOffset, false));
}

}  // namespace

QString CalibrationRefusal(const CalibrationMeasurement& measured)
{
    // Written as a negation so that NaN is refused as well. It comes first because the size is the
    // dividend of both scales below.
    if (!(measured.squareMillimetres > 0))
        return QStringLiteral("The square measured has no size.");
    // A side of zero or less needs no test of its own before the division: its scale comes out
    // infinite or negative, which is out of bounds, and SideRefusal then words it as no length.
    if (!ScaleWithinBounds(measured.squareMillimetres / measured.measuredWidth))
        return SideRefusal(measured, "width", "wide", measured.measuredWidth);
    if (!ScaleWithinBounds(measured.squareMillimetres / measured.measuredHeight))
        return SideRefusal(measured, "height", "high", measured.measuredHeight);
    if (!OffsetWithinBounds(measured.expectedLeft - measured.measuredLeft))
        return MarginRefusal("left", measured.measuredLeft, measured.expectedLeft);
    if (!OffsetWithinBounds(measured.expectedTop - measured.measuredTop))
        return MarginRefusal("top", measured.measuredTop, measured.expectedTop);
    return {};
}

bool CalibrationWithinBounds(const PrinterCalibration& calibration)
{
    return ScaleWithinBounds(calibration.scaleX) && ScaleWithinBounds(calibration.scaleY)
           && OffsetWithinBounds(calibration.offsetXMillimetres) && OffsetWithinBounds(calibration.offsetYMillimetres);
}

std::optional<PrinterCalibration> CalibrationFrom(const CalibrationMeasurement& measured)
{
    // Past this point both measured sides are above zero, so the divisions below are sound.
    if (!CalibrationRefusal(measured).isEmpty())
        return std::nullopt;
    PrinterCalibration calibration;
    // A 100 mm square measured as 98 mm gives about 1.0204, which lengthens later prints by as
    // much as this one fell short.
    calibration.scaleX = measured.squareMillimetres / measured.measuredWidth;
    calibration.scaleY = measured.squareMillimetres / measured.measuredHeight;
    // A mark expected at 5 mm and measured at 6 mm gives -1, which moves prints left.
    calibration.offsetXMillimetres = measured.expectedLeft - measured.measuredLeft;
    calibration.offsetYMillimetres = measured.expectedTop - measured.measuredTop;
    return calibration;
}

void ApplyCalibration(const PrinterCalibration& calibration, int dpi, PrintPlacement& placement)
{
    placement.scaleX = calibration.scaleX;
    placement.scaleY = calibration.scaleY;
    // Millimetres to inches to pixels: -1 mm at 300 dpi is about -11.8. The fraction is kept,
    // since PlaceOnPrint rounds only after scaling. The bleed edges and overspray in placement are
    // left as they were.
    placement.offsetX = calibration.offsetXMillimetres / MillimetresPerInch * dpi;
    placement.offsetY = calibration.offsetYMillimetres / MillimetresPerInch * dpi;
}

QString CalibrationText(const PrinterCalibration& calibration)
{
    // Seventeen digits give the same double back on reading.
    QStringList numbers;
    // CalibrationFromText reads the numbers back by position, so this order must stay the same as
    // there.
    for (const double value : {calibration.scaleX, calibration.scaleY, calibration.offsetXMillimetres,
                               calibration.offsetYMillimetres})
        numbers.append(QString::number(value, 'g', 17));
    return numbers.join(QLatin1Char(' '));
}

std::optional<PrinterCalibration> CalibrationFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts.at(index).toDouble(&ok);
        if (!ok || !std::isfinite(values[index]))
            return std::nullopt;
    }
    // The file may have been edited, or written by a build that bounded
    // nothing: what a measurement could not make is left out.
    const PrinterCalibration calibration{values[0], values[1], values[2], values[3]};
    if (!CalibrationWithinBounds(calibration))
        return std::nullopt;
    return calibration;
}

QString CalibratedPrinterName(const QPrinter& printer)
{
    // All PDF output shares one entry, whatever file it is written to.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return platform::PdfPrinterEntry();
    return printer.printerName();
}

QString CalibratedPaperName(platform::Printer& printer)
{
    // PrintSettingsOf picks the paper's name by the same rule, keyword first and page size key
    // second. The two must agree, or a calibration set under this name is not found when printing.
    const QString keyword = printer.MediaKeyword();
    if (!keyword.isEmpty())
        return keyword;
    return printer.Device()->pageLayout().pageSize().key();
}

QString PrinterCalibrations::KeyOf(const QString& printer, const QString& paper)
{
    return printer + QLatin1Char('/') + paper;
}

PrinterCalibration PrinterCalibrations::Of(const QString& printer, const QString& paper) const
{
    // An unknown printer and paper get a default calibration, the identity, so their prints are
    // left as they are.
    return byKey_.value(KeyOf(printer, paper));
}

void PrinterCalibrations::Set(const QString& printer, const QString& paper, const PrinterCalibration& calibration)
{
    // Dropping the entry loses nothing, since Of answers the identity for a missing key.
    if (calibration.IsIdentity())
        byKey_.remove(KeyOf(printer, paper));
    else
        byKey_.insert(KeyOf(printer, paper), calibration);
}

PrinterCalibrations& Calibrations()
{
    // Made on the first call; every caller then shares this one object.
    static PrinterCalibrations calibrations;
    return calibrations;
}
