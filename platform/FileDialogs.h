// The open and save dialogs. Tests put a stand-in in their place to answer
// them with chosen paths.
#pragma once

#include "platform/Seam.h"

#include <QString>
#include <optional>

class QWidget;

namespace platform {

struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString folder;            // initial folder; empty: the dialog's own default
    QString filter;            // Qt form: "Description (*.a *.b);;All Files (*)"
    QString defaultSuffix;     // save only: added when the name has none
};

// Returns the chosen path, or nothing when the user cancels. The save dialog
// asks before it lets the user choose an existing file.
std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> Choose(QWidget* owner, const FileDialogRequest& request) = 0;
};

template <>
FileDialogs& Seam<FileDialogs>::Real();


}  // namespace platform
