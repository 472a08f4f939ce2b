// The open and save dialogs. Tests put a stand-in in their place to answer
// them with chosen paths.
#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString folder;            // initial folder; empty: the dialog's own default
    QString filter;            // Qt form: "Description (*.a *.b);;All Files (*)"
    QString defaultSuffix;     // save only: added when the name has none
    bool several = false;      // open only: the user may choose several files
};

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
