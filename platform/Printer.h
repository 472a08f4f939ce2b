// The one printer of the program: the installed printers, the selected one,
// its orientation, and its printable area and resolution. Tests install
// FixedPrinter to give the page a known size.
#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace platform {

enum class PageOrientation { Portrait = 0, Landscape = 1 };

class Printer {
public:
    virtual ~Printer() = default;

    // The installed printers' entries; the PDF file printer is the last.
    [[nodiscard]] virtual QStringList Printers() const = 0;
    // Index into Printers() of the selected printer.
    [[nodiscard]] virtual int PrinterIndex() const = 0;
    // -1, or an index outside the list, selects the default printer.
    virtual void SetPrinterIndex(int index) = 0;

    [[nodiscard]] virtual PageOrientation Orientation() const = 0;
    virtual void SetOrientation(PageOrientation orientation) = 0;

    // The printable area in the printer's own pixels, and its pixels per
    // inch on each axis, for the selected printer and orientation.
    [[nodiscard]] virtual QSize PageSizePixels() const = 0;
    [[nodiscard]] virtual double DpiX() const = 0;
    [[nodiscard]] virtual double DpiY() const = 0;

    // The device itself, for the print and page setup dialogs and for
    // painting the printed page.
    [[nodiscard]] virtual QPrinter* Device() = 0;
};

// The printer the program uses: the system's, or a test's stand-in.
Printer& CurrentPrinter();

// The entry under which Qt's PDF file printer appears in the list.
QString PdfPrinterEntry();

// A printer with a fixed list and page, for tests. While it lives it is the
// current printer. Device() is a PDF printer whose page is not the one given
// here.
class FixedPrinter : public Printer {
public:
    // A printable area of widthInches x heightInches at dpiX x dpiY.
    FixedPrinter(double widthInches, double heightInches, double dpiX, double dpiY,
                 QStringList printers = {QStringLiteral("Office Laser")});
    ~FixedPrinter() override;
    FixedPrinter(const FixedPrinter&) = delete;
    FixedPrinter& operator=(const FixedPrinter&) = delete;

    void SetPrinters(const QStringList& printers) { printers_ = printers; }
    void SetDefaultIndex(int index) { defaultIndex_ = index; }
    void SetPageSizePixels(QSize size) { pageSize_ = size; }

    [[nodiscard]] QStringList Printers() const override
    {
        ++listReads_;
        return printers_;
    }
    // How often the list was asked for: each time costs a round trip to the
    // printing system on a real printer.
    [[nodiscard]] int ListReads() const { return listReads_; }
    [[nodiscard]] int PrinterIndex() const override { return index_; }
    void SetPrinterIndex(int index) override;
    [[nodiscard]] PageOrientation Orientation() const override { return orientation_; }
    void SetOrientation(PageOrientation orientation) override { orientation_ = orientation; }
    // Landscape swaps the two sides and the two resolutions.
    [[nodiscard]] QSize PageSizePixels() const override;
    [[nodiscard]] double DpiX() const override;
    [[nodiscard]] double DpiY() const override;
    [[nodiscard]] QPrinter* Device() override;

private:
    QStringList printers_;
    mutable int listReads_ = 0;
    int defaultIndex_ = 0;
    int index_ = 0;
    PageOrientation orientation_ = PageOrientation::Portrait;
    QSize pageSize_;
    double dpiX_;
    double dpiY_;
    std::unique_ptr<QPrinter> device_;
    Printer* previous_ = nullptr;
};

}  // namespace platform
