/*
 * Sends each request to whichever FileDialogs the seam has as current, with a Qt dialog as the
 * real one. An empty list stands for a cancelled dialog, which ChooseFile turns into nullopt.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {
namespace {

class RealFileDialogs : public FileDialogs {
public:
    QStringList Choose(QWidget* owner, const FileDialogRequest& request) override
    {
        QFileDialog dialog(owner, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A save request takes precedence over several, and AnyFile lets the user name a file that
        // does not exist yet.
        dialog.setFileMode(request.save       ? QFileDialog::AnyFile
                           : request.several ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

}  // namespace

template <>
FileDialogs& Seam<FileDialogs>::Real()
{
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static RealFileDialogs dialogs;
    return dialogs;
}

std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request)
{
    const QStringList chosen = Seam<FileDialogs>::Current().Choose(owner, request);
    if (chosen.isEmpty())
        return std::nullopt;
    // With several set, the paths after the first are dropped here.
    return chosen.first();
}

QStringList ChooseFiles(QWidget* owner, const FileDialogRequest& request)
{
    return Seam<FileDialogs>::Current().Choose(owner, request);
}


}  // namespace platform
