// The application object for a benchmark that builds the main window: on the
// offscreen platform unless another is asked for, and without the
// benchmark's own arguments, which the window would take for a picture to
// place at start.
#pragma once

#include "app/Unit1.h"
#include "platform/JobQueue.h"

#include <QApplication>
#include <QEventLoop>

class WindowApplication {
public:
    explicit WindowApplication(char* programName) : arguments_{programName, nullptr}
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = new QApplication(argumentCount_, arguments_);
    }
    ~WindowApplication() { delete application_; }
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

private:
    int argumentCount_ = 1;
    char* arguments_[2];
    QApplication* application_ = nullptr;
};

// Lets the window's picture jobs run until every one asked for has ended.
// It sleeps until the next event (a job's result, or the queue's progress
// tick while a job runs): processEvents with a time limit returns at once
// when nothing is pending, and a loop of it would take a core from the
// picture worker it is timing.
inline void WaitForJobs(TForm1& form)
{
    while (!form.Jobs().IsIdle())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
