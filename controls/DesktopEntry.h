#pragma once

#include <QString>
#include <QStringList>

// The keys of a desktop shortcut (a freedesktop .desktop file) that the
// program button uses to open what the shortcut stands for.
struct DesktopEntry {
    QString type;  // "Application" or "Link"
    QString exec;  // command of an application, still quoted, with field codes
    QString path;  // working folder of an application
    QString url;   // address of a link
    QString icon;  // icon name or file
};

// Reads the [Desktop Entry] group of a desktop file's text; other groups,
// comments and localised keys are passed over.
[[nodiscard]] DesktopEntry ParseDesktopEntry(const QString& contents);

// Splits an Exec value into the program and its arguments by the desktop
// file quoting rules (no shell is involved), leaving out the field codes
// such as %f and %u that a launcher would fill with files or addresses.
[[nodiscard]] QStringList SplitDesktopExec(const QString& exec);
