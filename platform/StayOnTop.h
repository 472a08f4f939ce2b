// The main window stays above other windows, except while one of its
// commands shows a dialog or hands work to another program: then it takes
// the normal style so that the dialog or program is not hidden behind it.
#pragma once

class QWidget;

namespace platform {

void SetStayOnTop(QWidget* window, bool on);

// Normal style for the guard's lifetime, stay-on-top again afterwards on
// every path out of the command.
class NormalStyleWhileBusy {
public:
    explicit NormalStyleWhileBusy(QWidget* window);
    ~NormalStyleWhileBusy();
    NormalStyleWhileBusy(const NormalStyleWhileBusy&) = delete;
    NormalStyleWhileBusy& operator=(const NormalStyleWhileBusy&) = delete;

private:
    QWidget* window_;
};

}  // namespace platform
