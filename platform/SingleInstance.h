// Only one copy of the program runs per user. The running copy holds a lock
// file and listens on a local socket; a second start finds the lock taken,
// hands over through the socket and ends.
//
// Hand-over: the second start sends three 32-bit integers (the message 1025,
// then 1 and 0); the running copy answers with the 32-bit integer 1 before it
// does anything else, then announces the request. A second start that names
// pictures sends 1025, 2 and their number instead, followed by their
// absolute paths; the running copy answers the same way once it has them
// all, and announces the pictures. A second start that was given an
// activation token by the desktop adds TokenFollows to the second number and
// sends the token last; the running copy announces it before the request,
// so that the window it brings forward may take the focus on Wayland.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

inline constexpr qint32 HandOverMessage = 1025;
// The most pictures one start hands over: as many as the page holds.
inline constexpr qint32 MaxHandedPictures = 64;
// Added to the second number when an activation token ends the request.
inline constexpr qint32 TokenFollows = 0x100;
// The longest activation token taken, in characters.
inline constexpr int MaxActivationToken = 1024;

// Where the lock and the socket live: the user's runtime folder, with the
// user id in the names; without one, a folder private to the user in the
// temporary folder or the home. Empty when no private folder can be made.
QString SingleInstanceBaseName();

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& baseName = SingleInstanceBaseName(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        FirstCopy,    // we hold the lock and listen; go on starting
        HandedOver,   // a running copy acknowledged the request; end now
        NoAnswer      // another copy holds the lock but did not answer
    };

    // Run once at start, before any window exists. A second start hands
    // pictures (absolute paths) to the running copy; without pictures it
    // asks it to come forward.
    Outcome Claim(const QStringList& pictures = {}, const QString& activationToken = {});

Q_SIGNALS:
    // The activation token of a second start, announced just before its
    // request.
    void ActivationTokenHandedOver(const QString& token);
    // A second start asked us to come forward; it has been answered already.
    void HandOverRequested();
    // A second start handed these pictures over; it has been answered.
    void PicturesHandedOver(const QStringList& pictures);

private:
    bool Listen();
    bool SendHandOver(const QStringList& pictures, const QString& activationToken, int timeoutMs);
    void Serve(QLocalSocket* socket);

    bool usable_;
    QString socketPath_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace platform
