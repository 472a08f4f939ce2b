// The open and save dialogs. Tests install ScriptedFileDialogs to answer
// them with chosen paths.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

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

// Records each request and answers from a queue (an empty optional is
// Cancel); with the queue empty it cancels.
class ScriptedFileDialogs : public FileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void QueueAnswer(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }
    const std::vector<FileDialogRequest>& Shown() const { return shown_; }
    std::optional<QString> Choose(QWidget* owner, const FileDialogRequest& request) override;

private:
    std::deque<std::optional<QString>> answers_;
    std::vector<FileDialogRequest> shown_;
    FileDialogs* previous_ = nullptr;
};

}  // namespace platform
