#include "platform/PrinterDriver.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <memory>

// The PPD interface is marked deprecated in favour of asking the queue over
// IPP, but the PPD is where a driver's resolutions and their keywords live.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace platform {
namespace {

struct PpdClose {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
struct IppDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};

QSize DefaultQueueResolution(const QString& queueName)
{
    const QByteArray name = queueName.toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-resolution-default");
    const std::unique_ptr<ipp_t, IppDelete> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return {};
    ipp_attribute_t* attribute =
        ippFindAttribute(response.get(), "printer-resolution-default", IPP_TAG_RESOLUTION);
    if (!attribute)
        return {};
    int down = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int across = ippGetResolution(attribute, 0, &down, &units);
    if (units == IPP_RES_PER_CM)
        return QSize(qRound(across * 2.54), qRound(down * 2.54));
    return QSize(across, down);
}

// IPP measures paper in hundredths of a millimetre; a size no paper has
// (not finite, or past a few metres) is none.
int HundredthsOfMillimetre(double points)
{
    constexpr double LargestPoints = 100000.0;
    if (!(points > 0.0 && points <= LargestPoints))
        return 0;
    return int(std::lround(points * 2540.0 / 72.0));
}

// PPDs give the standard sizes in whole points (A4 as 595 x 842); the paper
// is the standard's own size (595.28 x 841.89) when the two are within a
// point of each other. Its margins stay the driver's.
QSizeF StandardSize(QSizeF points)
{
    const pwg_media_t* media =
        pwgMediaForSize(HundredthsOfMillimetre(points.width()), HundredthsOfMillimetre(points.height()));
    if (!media)
        return points;
    const QSizeF exact(media->width * 72.0 / 2540.0, media->length * 72.0 / 2540.0);
    const bool near = std::abs(exact.width() - points.width()) <= 1.0 && std::abs(exact.height() - points.height()) <= 1.0;
    return near ? exact : points;
}

// The PPD's sizes (custom size left out: it has no size of its own), the
// names it shows for them, the one it starts with, and its borderless
// option when it has one.
void ReadPapers(ppd_file_t& ppd, PrinterDriver& driver)
{
    if (ppd_option_t* option = ppdFindOption(&ppd, BorderlessOption))
        for (const char* on : {"True", "true", "Yes", "On"})
            if (ppdFindChoice(option, on)) {
                driver.borderlessChoice = QString::fromLatin1(on);
                break;
            }
    // A driver with a borderless option declares every size as the whole
    // sheet and keeps its margins unless the option is on, and a driver
    // that declares no margins anywhere (a PDF writer) has no borderless
    // sizes to tell apart: there only the keyword tells a borderless size.
    bool someMargins = false;
    for (int index = 0; index < ppd.num_sizes; ++index) {
        const ppd_size_t& size = ppd.sizes[index];
        someMargins = someMargins || size.left > 0 || size.bottom > 0 || size.right < size.width ||
                      size.top < size.length;
    }
    const bool marginsTell = driver.borderlessChoice.isEmpty() && someMargins;
    ppd_option_t* pageSize = ppdFindOption(&ppd, "PageSize");
    for (int index = 0; index < ppd.num_sizes; ++index) {
        const ppd_size_t& size = ppd.sizes[index];
        if (size.width <= 0 || size.length <= 0)
            continue;
        const QString keyword = QString::fromLatin1(size.name);
        const ppd_choice_t* choice = pageSize ? ppdFindChoice(pageSize, size.name) : nullptr;
        const QSizeF declaredPoints(size.width, size.length);
        // The PPD measures the imageable area from the bottom left corner.
        const QRectF declared(QPointF(size.left, size.length - size.top),
                              QPointF(size.right, size.length - size.bottom));
        const bool borderless =
            IsBorderlessPaper(keyword, declaredPoints, marginsTell ? declared : QRectF());
        // The same margins on the standard's own sheet.
        const QSizeF points = StandardSize(declaredPoints);
        const QRectF printable =
            declared.isValid() ? QRectF(declared.topLeft(), QPointF(points.width() - (size.width - size.right),
                                                                    points.height() - size.bottom))
                               : QRectF(QPointF(), points);
        driver.papers.append({keyword, points, choice ? QString::fromUtf8(choice->text) : keyword, borderless,
                              printable});
    }
    if (pageSize)
        driver.defaultPaper = QString::fromLatin1(pageSize->defchoice);
}

}  // namespace

std::optional<QSize> ResolutionFromCode(QStringView code)
{
    const qsizetype named = code.indexOf(QLatin1String("/HWResolution"));
    if (named < 0)
        return std::nullopt;
    const qsizetype open = code.indexOf(QLatin1Char('['), named);
    const qsizetype close = code.indexOf(QLatin1Char(']'), open);
    if (open < 0 || close < 0)
        return std::nullopt;
    const QList<QStringView> figures = code.sliced(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (figures.size() != 2)
        return std::nullopt;
    bool acrossOk = false;
    bool downOk = false;
    const double across = figures.at(0).toDouble(&acrossOk);
    const double down = figures.at(1).toDouble(&downOk);
    // No printer prints finer than a few thousand dots per inch.
    constexpr double Finest = 100000.0;
    if (!acrossOk || !downOk || !(across >= 1.0 && across <= Finest) || !(down >= 1.0 && down <= Finest))
        return std::nullopt;
    return QSize(qRound(across), qRound(down));
}

QString ResolutionText(const DriverResolution& resolution)
{
    if (!resolution.text.isEmpty())
        return resolution.text;
    if (resolution.dpi.width() == resolution.dpi.height())
        return QStringLiteral("%1 dpi").arg(resolution.dpi.width());
    return QStringLiteral("%1 x %2 dpi").arg(resolution.dpi.width()).arg(resolution.dpi.height());
}

std::optional<QSize> ResolutionFromKeyword(QStringView keyword)
{
    if (!keyword.endsWith(QLatin1String("dpi")))
        return std::nullopt;
    const QStringView figures = keyword.chopped(3);
    const qsizetype cross = figures.indexOf(QLatin1Char('x'));
    bool acrossOk = false;
    bool downOk = true;
    const int across = (cross < 0 ? figures : figures.left(cross)).toInt(&acrossOk);
    const int down = cross < 0 ? across : figures.mid(cross + 1).toInt(&downOk);
    if (!acrossOk || !downOk || across <= 0 || down <= 0)
        return std::nullopt;
    return QSize(across, down);
}

QString PaperKeyword(const QList<DriverPaper>& papers, QSizeF points)
{
    const auto near = [](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) <= 1.0 && std::abs(a.height() - b.height()) <= 1.0;
    };
    for (const bool borderless : {false, true})
        for (const QSizeF size : {points, points.transposed()})
            for (const DriverPaper& paper : papers)
                if (paper.borderless == borderless && near(paper.points, size))
                    return paper.keyword;
    return {};
}

bool IsBorderlessPaper(QStringView keyword, QSizeF points, const QRectF& imageable)
{
    if (keyword.endsWith(QLatin1String(".Borderless"), Qt::CaseInsensitive) ||
        keyword.endsWith(QLatin1String(".Fullbleed"), Qt::CaseInsensitive))
        return true;
    // Sizes are declared in whole or half points: a quarter point is none.
    constexpr double Tolerance = 0.25;
    return !points.isEmpty() && std::abs(imageable.left()) < Tolerance && std::abs(imageable.top()) < Tolerance &&
           std::abs(imageable.right() - points.width()) < Tolerance &&
           std::abs(imageable.bottom() - points.height()) < Tolerance;
}

const DriverPaper* PaperOfKeyword(const QList<DriverPaper>& papers, QStringView keyword)
{
    for (const DriverPaper& paper : papers)
        if (paper.keyword == keyword)
            return &paper;
    return nullptr;
}

QString StandardMediaName(QSizeF points)
{
    const pwg_media_t* media =
        pwgMediaForSize(HundredthsOfMillimetre(points.width()), HundredthsOfMillimetre(points.height()));
    return media && media->pwg ? QString::fromLatin1(media->pwg) : QString();
}

QRect PagePixels(const QRectF& pagePoints, double dpiX, double dpiY)
{
    const auto pixels = [](double points, double dpi) {
        const double value = std::round(points * dpi / 72.0);
        return std::isfinite(value) ? int(std::clamp(value, -1.0e9, 1.0e9)) : 0;
    };
    return QRect(pixels(pagePoints.x(), dpiX), pixels(pagePoints.y(), dpiY), pixels(pagePoints.width(), dpiX),
                 pixels(pagePoints.height(), dpiY));
}

QRectF LandscapePage(const QRectF& portraitPage, QSizeF portraitSheet)
{
    // Turned anticlockwise, a point x across and y down the portrait sheet
    // stands y across and (width - x) down.
    return QRectF(portraitPage.y(), portraitSheet.width() - portraitPage.right(), portraitPage.height(),
                  portraitPage.width());
}

std::optional<PrinterDriver> ReadPpdFile(const QString& path)
{
    const std::unique_ptr<ppd_file_t, PpdClose> ppd(ppdOpenFile(QFile::encodeName(path).constData()));
    if (!ppd)
        return std::nullopt;
    PrinterDriver driver;
    driver.hasPpd = true;

    QString defaultKeyword;
    if (const ppd_option_t* option = ppdFindOption(ppd.get(), "Resolution")) {
        defaultKeyword = QString::fromLatin1(option->defchoice);
        // Every choice, in the driver's order, by the resolution its code
        // sets, else the one its keyword names.
        for (int index = 0; index < option->num_choices; ++index) {
            const ppd_choice_t& choice = option->choices[index];
            const QString keyword = QString::fromLatin1(choice.choice);
            std::optional<QSize> dpi = ResolutionFromCode(QString::fromLatin1(choice.code ? choice.code : ""));
            if (!dpi)
                dpi = ResolutionFromKeyword(keyword);
            const QString text = QString::fromUtf8(choice.text).trimmed();
            if (dpi)
                driver.resolutions.append({*dpi, keyword, text == keyword ? QString() : text});
        }
    } else if (const ppd_attr_t* fixed = ppdFindAttr(ppd.get(), "DefaultResolution", nullptr)) {
        // A printer of one resolution may declare only its default.
        defaultKeyword = QString::fromLatin1(fixed->value);
        if (const std::optional<QSize> dpi = ResolutionFromKeyword(defaultKeyword))
            driver.resolutions.append({*dpi, defaultKeyword});
    }
    if (driver.resolutions.isEmpty())
        driver.resolutions.append({QSize(FallbackResolution, FallbackResolution), QString()});
    // Finer across last; choices of one figure across keep the driver's
    // order.
    std::stable_sort(driver.resolutions.begin(), driver.resolutions.end(),
                     [](const DriverResolution& a, const DriverResolution& b) { return a.dpi.width() < b.dpi.width(); });
    for (int index = 0; index < driver.resolutions.size(); ++index)
        if (driver.resolutions.at(index).keyword == defaultKeyword)
            driver.defaultResolution = index;

    ReadPapers(*ppd, driver);
    return driver;
}

PrinterDriver ReadQueueDriver(const QString& queueName)
{
    if (const char* downloaded = cupsGetPPD2(CUPS_HTTP_DEFAULT, queueName.toUtf8().constData())) {
        // The client library hands over a copy of the PPD for us to remove.
        const QString path = QFile::decodeName(downloaded);
        const std::optional<PrinterDriver> driver = ReadPpdFile(path);
        QFile::remove(path);
        if (driver)
            return *driver;
    }
    PrinterDriver driver;
    QSize dpi = DefaultQueueResolution(queueName);
    if (dpi.isEmpty())
        dpi = QSize(FallbackResolution, FallbackResolution);
    driver.resolutions.append({dpi, QString()});
    return driver;
}

}  // namespace platform
