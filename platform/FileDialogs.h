// The open and save dialogs. Tests put a stand-in in their place to answer
// them with chosen paths.
#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

// What a dialog chooses. Each kind keeps its own folder: a dialog asked
// without a folder starts where the last one of its kind ended, never where
// another kind's did (the desktop's file dialog would otherwise open a
// layout in the colour profiles' folder).
enum class DialogPurpose { Pictures, Layouts, Profiles, Templates, WrittenFiles };

struct FileDialogRequest {
    DialogPurpose purpose = DialogPurpose::Pictures;
    bool save = false;
    QString caption;
    QString folder;            // initial folder; empty: its kind's last, else the home
    QString filter;            // Qt form: "Description (*.a *.b);;All Files (*)"
    QString defaultSuffix;     // save only: added when the name has none
    bool several = false;      // open only: the user may choose several files
};

// The folder a dialog of that kind starts in: the one asked for; else the
// folder of the last file chosen with a dialog of that kind in this run;
// else the home folder.
[[nodiscard]] QString DialogStartFolder(const FileDialogRequest& request);

// Forgets the folders the dialogs of each kind ended in.
void ForgetDialogFolders();

// Returns the chosen path, or nothing when the user cancels. The save dialog
// asks before it lets the user choose an existing file.
std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request);

// Returns the chosen paths in the order the dialog gives them (several when
// the request allows), or none when the user cancels.
QStringList ChooseFiles(QWidget* owner, const FileDialogRequest& request);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QStringList Choose(QWidget* owner, const FileDialogRequest& request) = 0;
};

template <>
FileDialogs& Seam<FileDialogs>::Real();


}  // namespace platform
