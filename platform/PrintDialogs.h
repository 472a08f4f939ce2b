// The print dialog and the printer setup dialog, both acting on the
// program's printer. Tests install ScriptedPrintDialogs to answer them.
#pragma once

#include <deque>
#include <functional>

class QPrinter;
class QWidget;

namespace platform {

// The print dialog with its default options (no page range, no
// selection). True when the user chose to print; the printer then carries
// what was chosen.
bool ChoosePrintOptions(QWidget* owner, QPrinter* printer);

// Printer, paper and orientation. True after OK.
bool ChoosePrinterSetup(QWidget* owner, QPrinter* printer);

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual bool Print(QWidget* owner, QPrinter* printer) = 0;
    virtual bool Setup(QWidget* owner, QPrinter* printer) = 0;
};

// What a scripted dialog does: it may change the printer as a user would,
// then answers OK (true) or Cancel (false).
struct ScriptedPrintAnswer {
    bool ok = false;
    std::function<void(QPrinter*)> choose;
};

// Records how often each dialog was shown and answers from a queue; with
// the queue empty it cancels.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    ScriptedPrintDialogs();
    ~ScriptedPrintDialogs() override;
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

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
    PrintDialogs* previous_ = nullptr;
};

}  // namespace platform
