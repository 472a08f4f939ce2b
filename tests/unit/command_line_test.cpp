// The pictures a start is given, and how a second start hands them to the
// running copy over the local socket.
#include "app/CommandLine.h"
#include "platform/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Checks which pictures a start takes from its arguments and how they reach a copy that is already
// running. The list function is tested alone; the HandOver fixture then claims a name as the first
// copy, and the tests talk to it through its socket. That copy is served by the test thread's
// event loop, so the tests wait with QTest::qWaitFor or qWait, and signal spies record what
// arrives.
TEST(CommandLinePictures, EveryPictureInOrderMadeAbsoluteUpToAPageFull)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(CommandLinePictures({QStringLiteral("zolleta")}), QStringList());
    // The program's name and the empty argument are dropped, and only the relative path gets the
    // current folder put before it.
    EXPECT_EQ(CommandLinePictures({QStringLiteral("zolleta"), QStringLiteral("b.png"), QString(),
                                   QStringLiteral("/pictures/a.jpg")}),
              (QStringList{here + QStringLiteral("/b.png"), QStringLiteral("/pictures/a.jpg")}));
    QStringList many{QStringLiteral("zolleta")};
    for (int i = 0; i < 70; ++i)
        many << QStringLiteral("/p/%1.png").arg(i);
    // Of the 70 given, the first 64 are kept, numbers 0 to 63, and the rest are dropped.
    const QStringList taken = CommandLinePictures(many);
    ASSERT_EQ(taken.size(), 64);
    EXPECT_EQ(taken.last(), QStringLiteral("/p/63.png"));
}

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        running = std::make_unique<platform::SingleInstance>(BaseName());
        ASSERT_EQ(running->Claim(), platform::SingleInstance::Outcome::FirstCopy);
    }

    QString BaseName() const { return folder.filePath(QStringLiteral("zolleta-test")); }

    // Declared before running, so it is destroyed after it and the folder outlives the instance
    // that uses it.
    QTemporaryDir folder;
    std::unique_ptr<platform::SingleInstance> running;
};

// The second start runs in another process; here it is a second object in
// this one, which speaks over the same socket.
TEST_F(HandOver, PicturesReachTheRunningCopyAndAPlainStartStillFetches)
{
    QSignalSpy pictures(running.get(), &platform::SingleInstance::PicturesHandedOver);
    QSignalSpy plain(running.get(), &platform::SingleInstance::HandOverRequested);
    // The space and the letter outside ASCII must survive the trip.
    const QStringList handed{QStringLiteral("/p/one.png"), QStringLiteral("/p/zwei Ä.jpg")};

    std::atomic<int> outcome{-1};
    // Claim runs in a thread of its own because calling it here would hold up the event loop that
    // has to receive the request.
    std::thread second([&] {
        platform::SingleInstance instance(BaseName());
        outcome = int(instance.Claim(handed));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.size() == 1; }, 5000));
    second.join();
    EXPECT_EQ(outcome, int(platform::SingleInstance::Outcome::HandedOver));
    EXPECT_EQ(pictures.at(0).at(0).toStringList(), handed);
    EXPECT_EQ(plain.size(), 0);

    std::thread third([&] {
        platform::SingleInstance instance(BaseName());
        outcome = int(instance.Claim());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.size() == 1; }, 5000));
    third.join();
    EXPECT_EQ(outcome, int(platform::SingleInstance::Outcome::HandedOver));
    EXPECT_EQ(pictures.size(), 1);
}

// A request that arrives in pieces is read once it is whole; one that
// claims more pictures than a page holds is refused unanswered.
TEST_F(HandOver, RequestsAreReadWholeAndBadOnesRefused)
{
    QSignalSpy pictures(running.get(), &platform::SingleInstance::PicturesHandedOver);
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << platform::HandOverMessage << qint32(2) << qint32(1) << QStringLiteral("/p/slow.png");
    }
    QLocalSocket slow;
    slow.connectToServer(BaseName() + QStringLiteral(".socket"));
    ASSERT_TRUE(slow.waitForConnected(2000));
    // The two qint32 values alone take eight bytes, so after seven the count cannot be complete.
    slow.write(request.left(7));
    slow.flush();
    QTest::qWait(200);
    EXPECT_EQ(pictures.size(), 0);
    slow.write(request.mid(7));
    slow.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.size() == 1; }, 5000));
    EXPECT_EQ(pictures.at(0).at(0).toStringList(), QStringList{QStringLiteral("/p/slow.png")});

    // Just outside the accepted range of 1 to 64 on both sides, and a negative count.
    for (const qint32 count : {0, 65, -3}) {
        QByteArray bad;
        QDataStream out(&bad, QIODevice::WriteOnly);
        out << platform::HandOverMessage << qint32(2) << count;
        QLocalSocket socket;
        socket.connectToServer(BaseName() + QStringLiteral(".socket"));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bad);
        socket.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 3000))
            << count;
        // The refusal is the closed connection alone, with no bytes sent back.
        EXPECT_EQ(socket.bytesAvailable(), 0) << count;
    }
    EXPECT_EQ(pictures.size(), 1);
}

}  // namespace
