#include "output/PagePrinter.h"

#include "platform/PrintQueue.h"
#include "platform/ReplacingDevice.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Qt's PDF writer ends every file it finishes with this mark; a file
// without it was cut short, most often by a full disk.
bool PdfIsComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    file.seek(file.size() - 8);
    return file.read(8).contains("%%EOF");
}

// Draws the page; false when the printing system would not take it.
bool DrawPage(QPrinter& printer, std::vector<PagePicture> pictures, QSize previewSize)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printable area in printer pixels; (0, 0) is its top-left corner.
    const QSize printable(printer.width(), printer.height());
    PageRenderer page(std::move(pictures), previewSize, printable);
    page.Draw(painter, QRect(QPoint(0, 0), printable));
    return painter.end();
}

QString PrintToFile(QPrinter& printer, std::vector<PagePicture> pictures, QSize previewSize)
{
    const QString chosen = printer.outputFileName();
    // The printer writes the page into a new file of a name nobody else has
    // taken beside the chosen one, which takes the chosen name once whole.
    platform::ReplacingDevice file(chosen);
    if (!file.IsOpen())
        return QStringLiteral("The file \"%1\" could not be written.").arg(chosen);
    // A printer of its own for each file: Qt's PDF writer keeps a failed
    // write's state, so that after a full disk the program's printer would
    // go on writing empty files.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file.TemporaryPath());
    pdf.setResolution(printer.resolution());
    pdf.setFullPage(printer.fullPage());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setColorMode(printer.colorMode());
    pdf.setDocName(printer.docName());
    pdf.setCreator(printer.creator());
    const bool drawn = DrawPage(pdf, std::move(pictures), previewSize);
    if (!drawn)
        return QStringLiteral("The file \"%1\" could not be written.").arg(chosen);
    if (!PdfIsComplete(file.TemporaryPath()))
        return QStringLiteral("The file \"%1\" could not be written completely. The disk may be full.")
            .arg(chosen);
    if (!file.Commit())
        return QStringLiteral("The file \"%1\" could not be replaced.").arg(chosen);
    return QString();
}

QString PrintToQueue(QPrinter& printer, std::vector<PagePicture> pictures, QSize previewSize)
{
    const QString name = printer.printerName();
    if (name.isEmpty())
        return QStringLiteral("No printer is installed.");
    if (QPrinterInfo::printerInfo(name).isNull())
        return QStringLiteral("The printer \"%1\" is not available.").arg(name);
    if (!DrawPage(printer, std::move(pictures), previewSize))
        return QStringLiteral("The printer \"%1\" could not start the job.").arg(name);
    const QString refused = platform::LastPrintSubmissionError();
    if (!refused.isEmpty())
        return QStringLiteral("The printer \"%1\" did not take the page: %2").arg(name, refused);
    return QString();
}

}  // namespace

QString PrintPage(QPrinter& printer, std::vector<PagePicture> pictures, QSize previewSize)
{
    if (!printer.outputFileName().isEmpty())
        return PrintToFile(printer, std::move(pictures), previewSize);
    return PrintToQueue(printer, std::move(pictures), previewSize);
}
