#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {
namespace {

class RealFileDialogs : public FileDialogs {
public:
    std::optional<QString> Choose(QWidget* owner, const FileDialogRequest& request) override
    {
        QFileDialog dialog(owner, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

RealFileDialogs realDialogs;
FileDialogs* current = &realDialogs;

}  // namespace

std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request)
{
    return current->Choose(owner, request);
}

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(current) { current = this; }

ScriptedFileDialogs::~ScriptedFileDialogs() { current = previous_; }

std::optional<QString> ScriptedFileDialogs::Choose(QWidget*, const FileDialogRequest& request)
{
    shown_.push_back(request);
    if (answers_.empty())
        return std::nullopt;
    std::optional<QString> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace platform
