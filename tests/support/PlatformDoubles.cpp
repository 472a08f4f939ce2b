/*
 * Answers for dialogs and a printer from what a test has set beforehand. The scripted dialogs take
 * answers from the front of a queue and fall back to a fixed reply when it is empty. FixedPrinter
 * works out its page and resolutions from stored values, apart from the QPrinter that Device()
 * hands out.
 */
#include "tests/support/PlatformDoubles.h"

namespace platform {

MessageAnswer ScriptedMessageBoxes::Ask(const MessageRequest& request)
{
    shown_.push_back(request);
    if (!answers_.empty()) {
        MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    switch (request.buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::OkCancel: return MessageAnswer::Cancel;
    case MessageButtons::YesNo: return MessageAnswer::No;
    }
    // Reached only by a value that matches no case above.
    return MessageAnswer::Cancel;
}

QStringList ScriptedFileDialogs::Choose(QWidget*, const FileDialogRequest& request)
{
    shown_.push_back(request);
    // An empty list also stands for Cancel when it was queued.
    if (answers_.empty())
        return {};
    QStringList answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedPrintDialogs::Answer(QPrinter* printer)
{
    if (answers_.empty())
        return false;
    ScriptedPrintAnswer answer = std::move(answers_.front());
    // Taken off before choose runs, so a dialog opened from within it gets the next answer.
    answers_.pop_front();
    // Runs even when the answer is Cancel, so the printer may change all the same.
    if (answer.choose)
        answer.choose(printer);
    return answer.ok;
}

// Shares one queue with Setup, so answers must be queued in the order the dialogs appear.
bool ScriptedPrintDialogs::Print(QWidget*, QPrinter* printer)
{
    ++printShown_;
    return Answer(printer);
}

bool ScriptedPrintDialogs::Setup(QWidget*, QPrinter* printer)
{
    ++setupShown_;
    return Answer(printer);
}

// Adding 0.5 rounds to whole pixels: 8.27 inches at 203 dpi is 1678.81, giving 1679. The
// resolution is cut instead, 299.9 to 299.
FixedPrinter::FixedPrinter(double widthInches, double heightInches, double dpiX, double dpiY,
                           QStringList printers)
    : printers_(std::move(printers)),
      pageSize_(static_cast<int>(widthInches * dpiX + 0.5),
                static_cast<int>(heightInches * dpiY + 0.5)),
      dpiX_(dpiX),
      dpiY_(dpiY),
      resolutions_{int(dpiX)},
      defaultResolution_(int(dpiX))
{
}

// Earlier choices stay in chosen_; ChosenResolutionOf passes over those no longer offered.
void FixedPrinter::SetResolutions(const QList<int>& offered, int defaultDpi)
{
    resolutions_ = offered;
    defaultResolution_ = defaultDpi;
}

void FixedPrinter::SetResolution(int dpi)
{
    // A resolution not offered is ignored and the earlier choice stands.
    if (resolutions_.contains(dpi))
        chosen_.insert(SelectedName(), dpi);
}

int FixedPrinter::ChosenResolutionOf(const QString& printerName) const
{
    // A printer without a choice gives 0, which normally is not offered and so leads to the
    // default.
    const int chosen = chosen_.value(printerName);
    return resolutions_.contains(chosen) ? chosen : defaultResolution_;
}

PaperChoices FixedPrinter::Choices() const
{
    PaperChoices choices;
    for (auto chosen = chosen_.cbegin(); chosen != chosen_.cend(); ++chosen)
        choices[chosen.key()].resolution = QString::number(chosen.value());
    return choices;
}

void FixedPrinter::SetChoices(const PaperChoices& choices)
{
    chosen_.clear();
    // Text that is no number reads as 0 and is dropped. Whether a figure is offered is checked
    // only on reading.
    for (auto choice = choices.cbegin(); choice != choices.cend(); ++choice)
        if (const int dpi = choice->resolution.toInt(); dpi > 0)
            chosen_.insert(choice.key(), dpi);
}

void FixedPrinter::SetPrinterIndex(int index)
{
    index_ = (index >= 0 && index < printers_.size()) ? index : defaultIndex_;
}

QSize FixedPrinter::PageSizePixels() const
{
    return orientation_ == PageOrientation::Landscape ? pageSize_.transposed() : pageSize_;
}

double FixedPrinter::DpiX() const
{
    // Swapped together with the page's sides, so its size in inches stays the same.
    return orientation_ == PageOrientation::Landscape ? dpiY_ : dpiX_;
}

double FixedPrinter::DpiY() const
{
    return orientation_ == PageOrientation::Landscape ? dpiX_ : dpiY_;
}

QPrinter* FixedPrinter::Device()
{
    // Made on first use and kept, so changes made to it last between calls.
    if (!device_) {
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        device_->setOutputFormat(QPrinter::PdfFormat);
    }
    return device_.get();
}

}  // namespace platform
