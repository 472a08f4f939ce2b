#pragma once

// Helpers shared by the tests of printing, the page bitmap and its options
// dialog: a main window of its own in a private environment, pictures placed
// on its page directly, and answers to the options dialog.

#include "app/Unit1.h"
#include "job_waiting.h"
#include "output/ColourSample.h"
#include "output/PagePictures.h"
#include "output/Unit2.h"
#include "store/PictureStore.h"
#include "page/PageGeometry.h"
#include "page/PaperFrame.h"
#include "page/SlotWidgets.h"
#include "private_environment.h"
#include "tests/unit/file_size_limit.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name().toStdString(); }
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << 'x' << size.height(); }
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << '(' << rect.left() << ',' << rect.top() << ' ' << rect.width() << 'x' << rect.height() << ')';
}

namespace outputtest {

// A picture of one colour, so that where it lands is easy to see.
inline QImage SolidPicture(int width, int height, const QColor& colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

using ::FileSizeLimit;

// The names in a folder, to see that nothing was left behind.
inline QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The first page of a PDF file in pixels, as poppler draws it; only the
// part inside crop (in pixels at that resolution) when one is given.
inline QImage PdfPage(const QString& pdf, int dpi, const QRect& crop = QRect())
{
    const QString prefix = pdf + QStringLiteral(".page");
    QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                          QStringLiteral("-singlefile")};
    if (crop.isValid())
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                  << QStringLiteral("-H") << QString::number(crop.height());
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), arguments << pdf << prefix);
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return QImage();
    QImage page(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return page.convertToFormat(QImage::Format_RGB32);
}

// One image of a PDF file as poppler's pdfimages lists it.
struct PdfImage {
    int width = 0;
    int height = 0;
    QString colour;    // "rgb", "gray"
    QString encoding;  // "image" for Flate, "jpeg" for DCT
    int xPpi = 0;
    int yPpi = 0;
};

// The images of a PDF file; empty when it cannot be read.
inline std::vector<PdfImage> PdfImages(const QString& pdf)
{
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!pdfimages.waitForFinished(60000) || pdfimages.exitCode() != 0)
        return {};
    std::vector<PdfImage> images;
    // Two lines of heading, then one line an image.
    const QStringList lines = QString::fromLocal8Bit(pdfimages.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 14)
            continue;
        images.push_back({fields[3].toInt(), fields[4].toInt(), fields[5], fields[8], fields[12].toInt(),
                          fields[13].toInt()});
    }
    return images;
}

// How many pages a PDF file has, or -1 when it cannot be read.
inline int PdfPageCount(const QString& pdf)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromLocal8Bit(pdfinfo.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The smallest rectangle holding every pixel close to a colour.
inline QRect BoundsOf(const QImage& page, const QColor& colour, int tolerance = 40)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (std::abs(qRed(row[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(row[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(row[x]) - colour.blue()) <= tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Where a print of printable output pixels at dpi puts frame of form's
// page preview, within the printable area: the frame's place on paper at
// the printer's dpi.
inline OutputRect PrintedFrame(const TForm1& form, const QRect& frame, QSize printable, int dpi)
{
    const double previewScale = UnitSettingsFor(form.SpeedButton9()->isChecked()).previewScale;
    return MapPaperToOutput(PaperFrameOf(frame, previewScale), PaperAtDpi(dpi, dpi), frame,
                            form.Panel1->contentsRect().size(), printable);
}

// A main window in a private environment, with its exchange file in a
// folder of its own and its options dialog, as the program builds them.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        environment = std::make_unique<PrivateEnvironment>();
        form = std::make_unique<TForm1>();
        form->UseExchangeFolder(home.path() + QLatin1Char('/'));
    }

    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
        environment.reset();
    }

    // Places a picture in a slot the way the page shows one: its frame on
    // the page preview and its full-resolution bitmap.
    void Place(int index, const QRect& frame, const QImage& bitmap)
    {
        ASSERT_TRUE(form->PutPictureInSlot(index, bitmap, frame, double(bitmap.width()) / bitmap.height(),
                                           double(bitmap.height()) / bitmap.width()));
    }

    // The page preview at a known size.
    void SetPreviewSize(int width, int height) { form->Panel1->resize(width, height); }

    // Answers the options dialog once it shows: sets the size factor and,
    // when asked, a paper colour, then presses OK or Cancel.
    void AnswerOptionsDialog(int factor, bool ok, QColor paper = QColor())
    {
        TForm2* dialog = form->Form2;
        QTimer::singleShot(0, dialog, [dialog, factor, ok, paper] {
            if (!dialog->isVisible()) {
                ADD_FAILURE() << "the options dialog is not showing";
                return;
            }
            if (paper.isValid())
                dialog->Shape1->setBrushColor(paper);
            dialog->UpDown1->setValue(factor);
            (ok ? dialog->Button1 : dialog->Button2)->click();
        });
    }

    std::unique_ptr<PrivateEnvironment> environment;
    QTemporaryDir home;  // the exchange file and whatever a test writes
    std::unique_ptr<TForm1> form;
};

}  // namespace outputtest
