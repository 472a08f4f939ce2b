// What a start of the program is asked to do, read from its command line
// before any window or display is opened, so that --help and --version
// answer on a machine without a desktop too.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineRequest {
    enum class Action {
        Run,      // open the window (or hand the pictures to the running copy)
        Help,     // write message to standard output and end
        Version,  // write message to standard output and end
        Error,    // write message to standard error and end with CommandLineErrorStatus
    };
    Action action = Action::Run;
    // Every picture argument, in order, made absolute so that a running copy
    // with another working folder finds them too; at most as many as the
    // page holds.
    QStringList pictures;
    // The picture package (a template's name) to fill the page with once
    // the pictures have arrived; empty for none.
    QString package;
    // Help and Version: the text to write. Error: the line that says what
    // is wrong, then the line that points to --help; each ends in "\n".
    QString message;
};

// The exit status of a start whose command line the program does not
// understand, as for other command-line programs.
inline constexpr int CommandLineErrorStatus = 2;

// Reads the program's arguments (the first is the program's own name).
// Options may stand before, between or after the pictures; "--" ends them,
// so that every argument after it is a picture even when it begins with
// "-". Empty arguments are skipped. Needs no application object.
[[nodiscard]] CommandLineRequest ParseCommandLine(const QStringList& arguments);
