// The stand-ins the tests put in place of the platform services a person
// would answer or the tests must control: scripted message boxes, file and
// print dialogs, and a printer with a fixed page. They live here, outside
// the program.
#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"

#include <QMap>
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Records every box and answers from a queue; while it lives, no real box
// is shown. With the queue empty, OK/Yes-style boxes are answered with the
// negative button (Cancel or No), an OK-only box with OK.
class ScriptedMessageBoxes : public Seam<MessageBoxes>::StandIn {
public:
    void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& Shown() const { return shown_; }
    MessageAnswer Ask(const MessageRequest& request) override;

private:
    std::deque<MessageAnswer> answers_;
    std::vector<MessageRequest> shown_;
};

// Records each request and answers from a queue (an empty optional is
// Cancel); with the queue empty it cancels.
class ScriptedFileDialogs : public Seam<FileDialogs>::StandIn {
public:
    void QueueAnswer(const std::optional<QString>& answer)
    {
        answers_.push_back(answer ? QStringList{*answer} : QStringList{});
    }
    // Several files chosen at once.
    void QueueAnswers(const QStringList& answer) { answers_.push_back(answer); }
    const std::vector<FileDialogRequest>& Shown() const { return shown_; }
    QStringList Choose(QWidget* owner, const FileDialogRequest& request) override;

private:
    std::deque<QStringList> answers_;
    std::vector<FileDialogRequest> shown_;
};

// What a scripted dialog does: it may change the printer as a user would,
// then answers OK (true) or Cancel (false).
struct ScriptedPrintAnswer {
    bool ok = false;
    std::function<void(QPrinter*)> choose;
};

// Records how often each dialog was shown and answers from a queue; with
// the queue empty it cancels.
class ScriptedPrintDialogs : public Seam<PrintDialogs>::StandIn {
public:
    void QueueAnswer(ScriptedPrintAnswer answer) { answers_.push_back(std::move(answer)); }
    int PrintShown() const { return printShown_; }
    int SetupShown() const { return setupShown_; }
    bool Print(QWidget* owner, QPrinter* printer) override;
    bool Setup(QWidget* owner, QPrinter* printer) override;

private:
    bool Answer(QPrinter* printer);

    std::deque<ScriptedPrintAnswer> answers_;
    int printShown_ = 0;
    int setupShown_ = 0;
};

// A printer with a fixed list and page, for tests. While it lives it is the
// current printer. Device() is a PDF printer whose page is not the one given
// here.
class FixedPrinter : public Seam<Printer>::StandIn {
public:
    // A printable area of widthInches x heightInches at dpiX x dpiY.
    FixedPrinter(double widthInches, double heightInches, double dpiX, double dpiY,
                 QStringList printers = {QStringLiteral("Office Laser")});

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

    // The resolutions every printer of the list offers and the default; a
    // choice is kept per printer name. The page's pixels stay those given
    // to the constructor. Without a call: the one resolution dpiX.
    void SetResolutions(const QList<int>& offered, int defaultDpi);
    [[nodiscard]] int Resolution() const override { return ChosenResolutionOf(SelectedName()); }
    [[nodiscard]] QList<int> Resolutions() const override { return resolutions_; }
    void SetResolution(int dpi) override;
    [[nodiscard]] QList<int> ResolutionsOf(const QString&) const override { return resolutions_; }
    [[nodiscard]] int ChosenResolutionOf(const QString& printerName) const override;
    // The resolutions chosen, by their figures; nothing else is kept.
    [[nodiscard]] PaperChoices Choices() const override;
    void SetChoices(const PaperChoices& choices) override;

    void SetKeywords(const QString& resolution, const QString& media)
    {
        resolutionKeyword_ = resolution;
        mediaKeyword_ = media;
    }
    [[nodiscard]] QString ResolutionKeyword() const override { return resolutionKeyword_; }
    [[nodiscard]] QString MediaKeyword() const override { return mediaKeyword_; }
    [[nodiscard]] Sharpening OutputSharpening() const override { return sharpening_; }
    void SetOutputSharpening(Sharpening sharpening) override { sharpening_ = sharpening; }

    // The profiles colord would give, by printer name; none without a call.
    void SetColordProfiles(const QMap<QString, QString>& profiles) { colordProfiles_ = profiles; }
    [[nodiscard]] QString ColordProfileOf(const QString& printerName) const override
    {
        return colordProfiles_.value(printerName);
    }
    [[nodiscard]] QMap<QString, QString> ChosenProfiles() const override { return chosenProfiles_; }
    void SetChosenProfiles(const QMap<QString, QString>& chosen) override { chosenProfiles_ = chosen; }
    [[nodiscard]] RenderingIntent Intent() const override { return intent_; }
    void SetIntent(RenderingIntent intent) override { intent_ = intent; }
    [[nodiscard]] bool BlackPointCompensation() const override { return blackPointCompensation_; }
    void SetBlackPointCompensation(bool on) override { blackPointCompensation_ = on; }
    [[nodiscard]] bool CutMarks() const override { return cutMarks_; }
    void SetCutMarks(bool on) override { cutMarks_ = on; }

private:
    QString SelectedName() const { return printers_.value(index_); }

    QStringList printers_;
    mutable int listReads_ = 0;
    int defaultIndex_ = 0;
    int index_ = 0;
    PageOrientation orientation_ = PageOrientation::Portrait;
    QSize pageSize_;
    double dpiX_;
    double dpiY_;
    QList<int> resolutions_;
    int defaultResolution_;
    QMap<QString, int> chosen_;
    QString resolutionKeyword_;
    QString mediaKeyword_;
    Sharpening sharpening_ = Sharpening::Off;
    QMap<QString, QString> colordProfiles_;
    QMap<QString, QString> chosenProfiles_;
    RenderingIntent intent_ = RenderingIntent::Perceptual;
    bool blackPointCompensation_ = true;
    bool cutMarks_ = false;
    std::unique_ptr<QPrinter> device_;
};

}  // namespace platform
