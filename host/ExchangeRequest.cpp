#include "host/ExchangeRequest.h"

#include "orvimg/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {
namespace {

constexpr int LongestToken = 64;
// A reason is a line or two; a longer file is not one a bridge wrote.
constexpr qint64 LongestReason = 4096;

// Beside the exchange file under the bridges' work-file prefix, so that a
// reason nobody took is removed with their other leftovers.
QString FailureFile(const QString& exchangeFolder, const QString& token)
{
    return QDir(exchangeFolder).filePath(QLatin1String(WorkFilePrefix) + token + QLatin1String(".failed"));
}

// The request file, open and locked against every other user of it for as
// long as this object lives; closing the file releases the lock.
class LockedRequestFile {
public:
    LockedRequestFile(const QString& exchangeFolder, int flags)
    {
        const QByteArray path = QFile::encodeName(QDir(exchangeFolder).filePath(QLatin1String(RequestFileName)));
        descriptor_ = ::open(path.constData(), flags | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor_ < 0)
            return;
        int locked;
        do
            locked = ::flock(descriptor_, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }
    ~LockedRequestFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    LockedRequestFile(const LockedRequestFile&) = delete;
    LockedRequestFile& operator=(const LockedRequestFile&) = delete;

    [[nodiscard]] bool IsOpen() const { return descriptor_ >= 0; }

    // Replaces the content in place: a new file put over it would carry no
    // lock, and a bridge waiting on the old one would read a stale token.
    bool Write(const QByteArray& content)
    {
        return ::ftruncate(descriptor_, 0) == 0
               && ::pwrite(descriptor_, content.constData(), std::size_t(content.size()), 0) == content.size();
    }

    [[nodiscard]] QByteArray Read() const
    {
        char buffer[LongestToken + 2];
        const ssize_t read = ::pread(descriptor_, buffer, sizeof buffer, 0);
        return read > 0 ? QByteArray(buffer, read).trimmed() : QByteArray();
    }

private:
    int descriptor_ = -1;
};

}  // namespace

QStringList NewHostRequest(const QString& exchangeFolder)
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    LockedRequestFile file(exchangeFolder, O_CREAT);
    if (!file.IsOpen() || !file.Write(token.toLatin1() + '\n'))
        return {};
    return {token};
}

void EndHostRequests(const QString& exchangeFolder)
{
    LockedRequestFile file(exchangeFolder, 0);
    if (file.IsOpen())
        static_cast<void>(file.Write({}));
}

bool IsRequestToken(const QString& text)
{
    if (text.isEmpty() || text.size() > LongestToken)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

QString RequestTokenOf(const QStringList& bridgeArguments)
{
    return bridgeArguments.value(0);
}

void ReportBridgeFailure(const QString& exchangeFolder, const QString& token, const QString& reason)
{
    if (!IsRequestToken(token))
        return;
    orvimg::ReplacingFile file(QFile::encodeName(FailureFile(exchangeFolder, token)).toStdString());
    const QByteArray text = reason.toUtf8().left(LongestReason);
    if (file.isOpen() && file.write(text.constData(), std::size_t(text.size())))
        static_cast<void>(file.commit());
}

std::optional<QString> TakeBridgeFailure(const QString& exchangeFolder, const QString& token)
{
    if (!IsRequestToken(token))
        return std::nullopt;
    QFile file(FailureFile(exchangeFolder, token));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString reason = QString::fromUtf8(file.read(LongestReason)).trimmed();
    file.remove();
    return reason;
}

Delivery DeliverIfCurrent(const QString& picture, const QString& exchangeFile, const QString& token)
{
    const QByteArray from = QFile::encodeName(picture);
    const QByteArray to = QFile::encodeName(exchangeFile);
    if (token.isEmpty())
        return std::rename(from.constData(), to.constData()) == 0 ? Delivery::Delivered : Delivery::Failed;
    const LockedRequestFile file(QFileInfo(exchangeFile).absolutePath(), 0);
    if (!file.IsOpen() || file.Read() != token.toLatin1()) {
        QFile::remove(picture);
        return Delivery::Dropped;
    }
    return std::rename(from.constData(), to.constData()) == 0 ? Delivery::Delivered : Delivery::Failed;
}

}  // namespace host
