#include "platform/SingleInstance.h"

#include "platform/ScratchFolder.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The second of the three numbers: a plain hand-over, or pictures follow.
constexpr qint32 HandOverPlain = 1;
constexpr qint32 HandOverPictures = 2;
// The longest request there can be: the numbers and as many paths as the
// page holds, each within the longest path the system allows (as UTF-16).
// Anything longer is not a hand-over and is refused.
constexpr qint64 MaxRequestBytes = 3 * sizeof(qint32) + MaxHandedPictures * (sizeof(quint32) + 2 * 4096) +
                                   sizeof(quint32) + 2 * MaxActivationToken;

// The peer of a local socket must be this user: the folder and the socket's
// permissions already say so, and the kernel's word on the peer confirms it.
bool PeerIsThisUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

}  // namespace

QString SingleInstanceBaseName()
{
    const QString name = QStringLiteral("zolleta-%1").arg(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(name);
    // Every user may create files in the shared temporary folder, so a lock
    // or socket there under our name could be another user's: they go into
    // the per-user private folder the scratch file lives in, or, when
    // someone else holds that name, into one in the user's home.
    QString folder = PerUserTempFolder(ResolveTempFolder(SystemEnvironment).Folder);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/zolleta");
        QDir().mkpath(folder);
        if (!MakePrivateFolder(folder))
            return {};
    }
    return QDir(folder).filePath(QStringLiteral("instance"));
}

SingleInstance::SingleInstance(const QString& baseName, QObject* parent)
    : QObject(parent), usable_(!baseName.isEmpty()), socketPath_(baseName + QStringLiteral(".socket")),
      lock_(baseName + QStringLiteral(".lock"))
{
    // The running copy holds the lock for its whole life, however long; only
    // a lock whose owner is gone counts as stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

SingleInstance::Outcome SingleInstance::Claim(const QStringList& pictures, const QString& activationToken)
{
    // With no private place for the lock the program runs all the same,
    // as it would without the socket.
    if (!usable_)
        return Outcome::FirstCopy;
    // The lock decides who runs, so two starts at the same moment cannot
    // both become the running copy. A lock left by a copy that died is taken
    // over (its process no longer exists).
    if (lock_.tryLock(0)) {
        // Whatever socket lies there was left by a copy that died.
        QLocalServer::removeServer(socketPath_);
        // Without the socket the program still runs; later starts then find
        // the lock taken and no answer, and end without a second window.
        Listen();
        return Outcome::FirstCopy;
    }
    // The owner may still be starting: give it time to listen.
    return SendHandOver(pictures, activationToken.left(MaxActivationToken), 5000) ? Outcome::HandedOver
                                                                                 : Outcome::NoAnswer;
}

bool SingleInstance::Listen()
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_))
        return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            Serve(socket);
    });
    return true;
}

void SingleInstance::Serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket)) {
        socket->abort();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > MaxRequestBytes) {
            socket->abort();
            return;
        }
        // The request may arrive in pieces: read it whole or wait for more.
        QDataStream in(socket);
        in.startTransaction();
        qint32 message = 0, kind = 0, count = 0;
        in >> message >> kind >> count;
        if (in.status() != QDataStream::Ok) {
            in.rollbackTransaction();
            return;
        }
        const bool withToken = (kind & TokenFollows) != 0;
        const qint32 request = kind & ~TokenFollows;
        const bool withPictures = request == HandOverPictures;
        if (message != HandOverMessage || (withPictures && (count < 1 || count > MaxHandedPictures))) {
            socket->abort();
            return;
        }
        QStringList pictures;
        for (qint32 i = 0; withPictures && i < count; ++i) {
            QString path;
            in >> path;
            pictures << path;
        }
        QString token;
        if (withToken)
            in >> token;
        if (!in.commitTransaction())
            return;
        // Answer first, so that the second start can end at once.
        QDataStream out(socket);
        out << qint32(1);
        socket->flush();
        socket->disconnectFromServer();
        if (withToken && !token.isEmpty() && token.size() <= MaxActivationToken)
            Q_EMIT ActivationTokenHandedOver(token);
        if (withPictures)
            Q_EMIT PicturesHandedOver(pictures);
        else
            Q_EMIT HandOverRequested();
    });
}

bool SingleInstance::SendHandOver(const QStringList& pictures, const QString& activationToken, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            QDataStream out(&socket);
            const qint32 token = activationToken.isEmpty() ? 0 : TokenFollows;
            if (pictures.isEmpty()) {
                out << HandOverMessage << (HandOverPlain | token) << qint32(0);
            } else {
                const QStringList handed = pictures.mid(0, MaxHandedPictures);
                out << HandOverMessage << (HandOverPictures | token) << qint32(handed.size());
                for (const QString& path : handed)
                    out << path;
            }
            if (token)
                out << activationToken;
            socket.flush();
            // The running copy answers from its event loop, which runs on
            // while it works on a large picture: the answer is awaited as
            // long as the connection lives, however busy it is.
            while (socket.bytesAvailable() < qint64(sizeof(qint32))) {
                if (!socket.waitForReadyRead(-1))
                    return false;
            }
            QDataStream in(&socket);
            qint32 reply = 0;
            in >> reply;
            return reply == 1;
        }
        QThread::msleep(50);
    }
    return false;
}

}  // namespace platform
