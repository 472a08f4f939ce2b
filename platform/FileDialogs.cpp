/*
 * Runs the open and save dialogs and remembers, per purpose, the folder of the last chosen file.
 * ChooseFile and ChooseFiles both go through ChooseFromFolder, which settles the start folder,
 * asks the current FileDialogs and records the result. The memory is a static map without a lock,
 * so calls belong on one thread.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>

namespace platform {
namespace {

class RealFileDialogs : public FileDialogs {
public:
    QStringList Choose(QWidget* owner, const FileDialogRequest& request) override
    {
        QFileDialog dialog(owner, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving takes precedence over several: a save dialog accepts one name, which need not
        // exist yet.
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

// Where each kind of dialog last ended, for this run.
QMap<DialogPurpose, QString>& LastFolders()
{
    static QMap<DialogPurpose, QString> folders;
    return folders;
}

QStringList ChooseFromFolder(QWidget* owner, FileDialogRequest request)
{
    // request is a copy, so filling in its folder does not reach the caller.
    request.folder = DialogStartFolder(request);
    const QStringList chosen = Seam<FileDialogs>::Current().Choose(owner, request);
    // A cancelled dialog leaves the remembered folder alone. Choosing /home/a/x.png stores
    // /home/a.
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        LastFolders().insert(request.purpose, QFileInfo(chosen.first()).absolutePath());
    return chosen;
}

}  // namespace

QString DialogStartFolder(const FileDialogRequest& request)
{
    if (!request.folder.isEmpty())
        return request.folder;
    // A purpose with no entry yet gives an empty string, hence the home folder.
    const QString last = LastFolders().value(request.purpose);
    return last.isEmpty() ? QDir::homePath() : last;
}

void ForgetDialogFolders() { LastFolders().clear(); }

template <>
FileDialogs& Seam<FileDialogs>::Real()
{
    static RealFileDialogs dialogs;
    return dialogs;
}

std::optional<QString> ChooseFile(QWidget* owner, const FileDialogRequest& request)
{
    const QStringList chosen = ChooseFromFolder(owner, request);
    // first() needs a non-empty list, so a cancel is turned into nullopt beforehand.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

QStringList ChooseFiles(QWidget* owner, const FileDialogRequest& request)
{
    return ChooseFromFolder(owner, request);
}


}  // namespace platform
