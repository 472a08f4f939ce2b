/*
 * Turns ruler readings into a correction for one printer and paper, and keeps such corrections in
 * one shared map. MeasurementOf brings the typed sides to millimetres, CalibrationFrom derives
 * scales and offsets from them, and ApplyCalibration hands these to a placement in output pixels.
 * Lookups in the map depend on the printer and paper being named the same way each time. The two
 * text functions turn a calibration into a string and back.
 */
#include "output/PrinterCalibration.h"

#include "output/CalibrationPage.h"
#include "platform/Printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QStringList>
#include <cmath>

const std::vector<CalibrationSquareChoice>& CalibrationSquareChoices()
{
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
    // Only the sides are typed in the square's unit; the margins come in millimetres and stay as
    // they are. A side typed as 4 for an inch square becomes 101.6.
    const double unit = square.inches ? MillimetresPerInch : 1.0;
    // The values follow the struct's field order, expected margins before measured ones, the
    // reverse of the parameters. Swapping them would turn the sign of both offsets.
    return CalibrationMeasurement{square.millimetres,  width * unit,           height * unit,
                                  expectedMargins.x(), expectedMargins.y(),     measuredMargins.x(),
                                  measuredMargins.y()};
}

std::optional<PrinterCalibration> CalibrationFrom(const CalibrationMeasurement& measured)
{
    // Written as !(x > 0) so that NaN is turned down as well, which x <= 0 would let through. It
    // also keeps zero out of the divisions below.
    if (!(measured.measuredWidth > 0) || !(measured.measuredHeight > 0) || !(measured.squareMillimetres > 0))
        return std::nullopt;
    PrinterCalibration calibration;
    calibration.scaleX = measured.squareMillimetres / measured.measuredWidth;
    calibration.scaleY = measured.squareMillimetres / measured.measuredHeight;
    // A corner mark expected at 5 mm and found at 6 mm gives -1, which moves the print left.
    calibration.offsetXMillimetres = measured.expectedLeft - measured.measuredLeft;
    calibration.offsetYMillimetres = measured.expectedTop - measured.measuredTop;
    return calibration;
}

void ApplyCalibration(const PrinterCalibration& calibration, int dpi, PrintPlacement& placement)
{
    placement.scaleX = calibration.scaleX;
    placement.scaleY = calibration.scaleY;
    // 2.54 mm at 300 dpi is 30 pixels. The scales have no unit and go over unchanged, and the
    // bleed fields are not touched, so they may be set before this call.
    placement.offsetX = calibration.offsetXMillimetres / MillimetresPerInch * dpi;
    placement.offsetY = calibration.offsetYMillimetres / MillimetresPerInch * dpi;
}

QString CalibrationText(const PrinterCalibration& calibration)
{
    // Seventeen digits give the same double back on reading.
    QStringList numbers;
    // The order here is the order in which CalibrationFromText reads the values back.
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
    if (values[0] <= 0 || values[1] <= 0)
        return std::nullopt;
    return PrinterCalibration{values[0], values[1], values[2], values[3]};
}

QString CalibratedPrinterName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return platform::PdfPrinterEntry();
    return printer.printerName();
}

QString CalibratedPaperName(platform::Printer& printer)
{
    // The same choice as PrintSettingsOf makes for its media keyword; if the two differed, a
    // calibration kept under one name would not be found under the other.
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
    // An unknown printer and paper gives a default calibration, the identity, so callers need no
    // test for a missing entry.
    return byKey_.value(KeyOf(printer, paper));
}

void PrinterCalibrations::Set(const QString& printer, const QString& paper, const PrinterCalibration& calibration)
{
    // Of answers the identity for a missing key, so dropping the entry changes no lookup.
    if (calibration.IsIdentity())
        byKey_.remove(KeyOf(printer, paper));
    else
        byKey_.insert(KeyOf(printer, paper), calibration);
}

PrinterCalibrations& Calibrations()
{
    static PrinterCalibrations calibrations;
    return calibrations;
}
