// Process entry: the command line is read first, so that --help, --version
// and a mistyped option answer without a display; then one copy per user: a
// second start hands over to the running copy and ends. SIGTERM, SIGINT and
// SIGHUP close the window as its close box does. The exit code is 0 for a
// run, CommandLineErrorStatus for a command line the program does not
// understand and NoDesktopStatus without a display.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DesktopSession.h"
#include "app/Unit1.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

// How long a closed program lets work that could not be cancelled finish: well
// within the time a session manager gives a program to end.
constexpr int AbandonedWorkDeadlineMs = 3000;

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = ParseCommandLine(arguments);
    switch (request.action) {
    case CommandLineRequest::Action::Help:
    case CommandLineRequest::Action::Version:
        std::fputs(request.message.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineRequest::Action::Error:
        std::fputs(request.message.toLocal8Bit().constData(), stderr);
        return CommandLineErrorStatus;
    case CommandLineRequest::Action::Run:
        break;
    }
    if (const QString missing = MissingDesktopSession(platform::SystemEnvironment); !missing.isEmpty()) {
        std::fputs(missing.toLocal8Bit().constData(), stderr);
        return NoDesktopStatus;
    }

    // Read before Qt starts: its Wayland plug-in takes the token for the
    // first window it shows, and a second start hands it to the running
    // copy instead.
    const QString activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (const QString platformName = PlatformForSession(platform::SystemEnvironment); !platformName.isEmpty())
        qputenv("QT_QPA_PLATFORM", platformName.toLatin1());

    // Qt is given the program's name alone: the arguments are read above,
    // and Qt would take some picture names ("-title", "-reverse") for
    // options of its own.
    int applicationArgc = 1;
    std::optional<Application> application;
    {
        const DisplayOpening opening;
        application.emplace(applicationArgc, argv);
    }

    platform::SingleInstance instance;
    switch (instance.Claim(request.pictures, activationToken)) {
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
        QObject::connect(&instance, &platform::SingleInstance::ActivationTokenHandedOver, form1.get(),
                         &UseActivationToken);
        QObject::connect(&instance, &platform::SingleInstance::HandOverRequested, form1.get(),
                         &TForm1::HandOverRequest);
        QObject::connect(&instance, &platform::SingleInstance::PicturesHandedOver, form1.get(),
                         &TForm1::HandOverPictures);
        QObject::connect(&termination, &platform::TerminationSignals::TerminationRequested,
                         form1.get(), [window = form1.get()] { CloseAfterDialogs(window); });
        // The window first; its pictures arrive one by one as each is read.
        form1->show();
        QTimer::singleShot(0, form1.get(),
                           [window = form1.get(), pictures = request.pictures, package = request.package] {
                               window->StartWork(pictures, package);
                           });
        application->exec();
        form1.reset();
        // A file for another program still being written when the window
        // closed; the picture store goes with the last of that work.
        platform::FinishAbandonedJobs(AbandonedWorkDeadlineMs);
    } catch (const std::exception& error) {
        platform::ShowUnhandledError(error.what());
    }
    return 0;
}
