#pragma once

// A folder nobody may write in, not even root (the tests run as root, whom
// permissions do not stop): made immutable with chattr +i while the object
// lives. Where the file system or the tests' rights do not allow it, Made()
// is false and says why, and the test skips.

#include <QDir>
#include <QProcess>
#include <QString>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder) : folder_(std::move(folder))
    {
        QDir().mkpath(folder_);
        made_ = Chattr(QStringLiteral("+i"));
    }
    ~ReadOnlyFolder()
    {
        if (made_)
            Chattr(QStringLiteral("-i"));
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    [[nodiscard]] bool Made() const { return made_; }
    [[nodiscard]] QString WhyNot() const { return why_; }

private:
    bool Chattr(const QString& change)
    {
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), {change, folder_});
        if (!chattr.waitForFinished(10000) || chattr.exitStatus() != QProcess::NormalExit || chattr.exitCode() != 0) {
            why_ = QStringLiteral("chattr %1 cannot be used here: %2")
                       .arg(change, QString::fromLocal8Bit(chattr.readAllStandardError()).trimmed());
            return false;
        }
        return true;
    }

    QString folder_;
    QString why_;
    bool made_ = false;
};
