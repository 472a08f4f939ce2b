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

TEST(CommandLinePictures, EveryPictureInOrderMadeAbsoluteUpToAPageFull)
{
    const QString here = QDir::currentPath();
    const auto pictures = [](const QStringList& arguments) { return ParseCommandLine(arguments).pictures; };
    EXPECT_EQ(pictures({QStringLiteral("zolleta")}), QStringList());
    EXPECT_EQ(pictures({QStringLiteral("zolleta"), QStringLiteral("b.png"), QString(),
                        QStringLiteral("/pictures/a.jpg")}),
              (QStringList{here + QStringLiteral("/b.png"), QStringLiteral("/pictures/a.jpg")}));
    QStringList many{QStringLiteral("zolleta")};
    for (int i = 0; i < 70; ++i)
        many << QStringLiteral("/p/%1.png").arg(i);
    const QStringList taken = pictures(many);
    ASSERT_EQ(taken.size(), 64);
    EXPECT_EQ(taken.last(), QStringLiteral("/p/63.png"));
}

// What each command line asks for: the action, the pictures, the package,
// and the first line of what is written.
struct CommandLineCase {
    QStringList arguments;  // after the program's name
    CommandLineRequest::Action action;
    QStringList pictures;
    QString package;
    QString firstLine;
};

TEST(ParseCommandLine, OptionsPicturesAndMistakes)
{
    using Action = CommandLineRequest::Action;
    const QString version = QStringLiteral("zolleta ") + QStringLiteral(ZOLLETA_TEST_VERSION);
    const QString usage = QStringLiteral("Usage: zolleta [OPTION]... [PICTURE]...");
    const QString hint = QStringLiteral("Try 'zolleta --help' for more information.");
    const QList<CommandLineCase> cases{
        {{}, Action::Run, {}, {}, {}},
        {{"--help"}, Action::Help, {}, {}, usage},
        {{"-h"}, Action::Help, {}, {}, usage},
        {{"--version"}, Action::Version, {}, {}, version},
        {{"-v"}, Action::Version, {}, {}, version},
        // The first of help and version answers, whatever follows it.
        {{"/p/a.png", "--version", "--help", "--bogus"}, Action::Version, {}, {}, version},
        {{"-x"}, Action::Error, {}, {}, "zolleta: unknown option '-x'"},
        {{"-x.jpg"}, Action::Error, {}, {}, "zolleta: unknown option '-x.jpg'"},
        {{"--bogus=1", "--help"}, Action::Error, {}, {}, "zolleta: unknown option '--bogus'"},
        {{"-hv"}, Action::Error, {}, {}, "zolleta: unknown option '-hv'"},
        {{"--help=yes"}, Action::Error, {}, {}, "zolleta: option '--help' takes no value"},
        {{"--package"}, Action::Error, {}, {}, "zolleta: option '--package' needs a value (NAME)"},
        {{"--package="}, Action::Error, {}, {}, "zolleta: option '--package' needs a value (NAME)"},
        // "--" ends the options: what follows is a picture, whatever its name.
        {{"--", "-x.jpg", "--help", "/p/b.png"}, Action::Run, {"-x.jpg", "--help", "/p/b.png"}, {}, {}},
        {{"/p/a.png", "--", "--"}, Action::Run, {"/p/a.png", "--"}, {}, {}},
        {{"-"}, Action::Run, {"-"}, {}, {}},
        // Options may stand between and after the pictures; a value may
        // begin with "-" and be given either way; the last one counts.
        {{"/p/a.png", "--package", "ID photo 35 x 45 mm", "/p/b.png"}, Action::Run, {"/p/a.png", "/p/b.png"},
         "ID photo 35 x 45 mm", {}},
        {{"--package=Wallet", "--package", "-odd-", "/p/a.png"}, Action::Run, {"/p/a.png"}, "-odd-", {}},
        {{"--", "--package", "x"}, Action::Run, {"--package", "x"}, {}, {}},
    };
    const QString here = QDir::currentPath();
    for (const CommandLineCase& row : cases) {
        const std::string shown = row.arguments.join(QLatin1Char(' ')).toStdString();
        const CommandLineRequest request = ParseCommandLine(QStringList{QStringLiteral("zolleta")} + row.arguments);
        EXPECT_EQ(request.action, row.action) << shown;
        EXPECT_EQ(request.package, row.package) << shown;
        EXPECT_EQ(request.message.section(QLatin1Char('\n'), 0, 0), row.firstLine) << shown;
        EXPECT_TRUE(request.message.isEmpty() || request.message.endsWith(QLatin1Char('\n'))) << shown;
        if (row.action == Action::Error)
            EXPECT_EQ(request.message.section(QLatin1Char('\n'), 1), hint + QLatin1Char('\n')) << shown;
        // A relative name is taken from the working folder.
        QStringList expected;
        for (const QString& picture : row.pictures)
            expected << (picture.startsWith(QLatin1Char('/')) ? picture : here + QLatin1Char('/') + picture);
        EXPECT_EQ(request.pictures, expected) << shown;
    }
}

// The help names every option, the pictures and "--", in lines that fit a
// terminal.
TEST(ParseCommandLine, HelpListsEveryOptionInShortLines)
{
    const QString help = ParseCommandLine({QStringLiteral("zolleta"), QStringLiteral("--help")}).message;
    EXPECT_EQ(help.section(QLatin1Char('\n'), 1, 1),
              QStringLiteral("Lays out up to 64 pictures on one printed page."));
    for (const char* shown : {"-h, --help", "-v, --version", "    --package NAME", "  --  ", "PICTURE"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown;
    for (const QString& line : help.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 79) << line.toStdString();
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
