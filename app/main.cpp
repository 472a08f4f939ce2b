// Process entry: one copy per user; a second start hands over to the running
// copy and ends. SIGTERM, SIGINT and SIGHUP close the window as its close box
// does. The exit code is 0 in every case.
#include "app/Application.h"
#include "app/Unit1.h"
#include "app/CommandLine.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    Application application(argc, argv);

    platform::SingleInstance instance;
    switch (instance.Claim(CommandLinePictures(QCoreApplication::arguments()))) {
    case platform::SingleInstance::Outcome::HandedOver:
        return 0;
    case platform::SingleInstance::Outcome::NoAnswer:
        std::fprintf(stderr, "zolleta: another copy is running but does not answer\n");
        return 0;
    case platform::SingleInstance::Outcome::FirstCopy:
        break;
    }

    // Caught from here on: a signal that comes while the window is built
    // waits in the event loop for the connection below.
    platform::TerminationSignals termination;
    try {
        auto form1 = std::make_unique<TForm1>();
        // Connected before anything can run an event loop (the recovery
        // question, a message box), so that no hand-over or signal that
        // arrives meanwhile is answered with nobody listening.
        QObject::connect(&instance, &platform::SingleInstance::HandOverRequested, form1.get(),
                         &TForm1::HandOverRequest);
        QObject::connect(&instance, &platform::SingleInstance::PicturesHandedOver, form1.get(),
                         &TForm1::HandOverPictures);
        QObject::connect(&termination, &platform::TerminationSignals::TerminationRequested,
                         form1.get(), [window = form1.get()] { CloseAfterDialogs(window); });
        // The window first; its pictures arrive one by one as each is read.
        form1->show();
        QTimer::singleShot(0, form1.get(), [window = form1.get()] {
            window->StartWork(CommandLinePictures(QCoreApplication::arguments()));
        });
        application.exec();
    } catch (const std::exception& error) {
        ShowUnhandledError(error.what());
    }
    return 0;
}
