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

}  // namespace

template <>
FileDialogs& Seam<FileDialogs>::Real()
{
    static RealFileDialogs dialogs;
    return dialogs;
}

std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request)
{
    return Seam<FileDialogs>::Current().Choose(owner, request);
}


}  // namespace platform
