// The bridges' side of the exchange: only the answer to the current request
// takes the exchange file's place, and a bridge leaves none of its own
// files behind, however it ends.
#include "host/BridgeRun.h"
#include "tests/unit/orvimg_test_support.h"
#include "host/ExchangeRequest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The tests run the bridge functions on real temporary folders and judge them by the files that
// remain. NewHostRequest makes a token, which a test hands back with an answer or a failure reason
// to see whether it is accepted. Work files are tested through a forked child that ends normally
// or by a signal, and through files whose age is set by hand. An assertion that fails in this
// helper ends only the helper and marks the test as failed.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(orvimg_test::writeFile(path, bytes)) << path.toStdString();
}

using orvimg_test::readFile;

// Hidden entries are included because the request and work files start with a dot. Sorting by name
// gives the fixed order that the expected lists rely on.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The token NewHostRequest gives the bridge, which must have one.
QString NewToken(const QString& folder)
{
    // value(0) gives an empty string for an empty list, so a missing token is reported by the
    // expectation without reading past the end.
    const QStringList arguments = host::NewHostRequest(folder);
    EXPECT_EQ(arguments.size(), 1);
    return arguments.value(0);
}

TEST(ExchangeRequest, OnlyTheCurrentRequestsAnswerTakesTheExchangeFile)
{
    // What the program does before a bridge answers, given the folder; the
    // token the bridge answers with.
    using Before = std::function<QString(const QString& folder)>;
    const struct {
        const char* name;
        Before before;
        host::Delivery delivery;
    } cases[] = {
        {"the current request", [](const QString& folder) { return NewToken(folder); }, host::Delivery::Delivered},
        {"a request followed by a newer one",
         [](const QString& folder) {
             // The second request takes over the folder, so the first token is already out of date
             // when its answer is delivered.
             const QString first = NewToken(folder);
             static_cast<void>(NewToken(folder));
             return first;
         },
         host::Delivery::Dropped},
        {"a request the program has ended",
         [](const QString& folder) {
             const QString token = NewToken(folder);
             host::EndHostRequests(folder);
             return token;
         },
         host::Delivery::Dropped},
        {"a token the folder never had", [](const QString&) { return QStringLiteral("0123abcd"); },
         host::Delivery::Dropped},
        {"no token, as from a bridge started by hand",
         [](const QString& folder) {
             // A request is current here, yet the empty token returned below is delivered without
             // being compared with it.
             static_cast<void>(NewToken(folder));
             return QString();
         },
         host::Delivery::Delivered},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString exchangeFile = QDir(folder.path()).filePath(QStringLiteral("orvimg.bmp"));
        WriteBytes(exchangeFile, "the newer picture");
        const QString answer = QDir(folder.path()).filePath(QStringLiteral(".orvimg-answer.bmp.part"));
        WriteBytes(answer, "the answer");
        // This runs with both files in place, so a request that changed the exchange file would
        // show in the content check below.
        const QString token = row.before(folder.path());

        EXPECT_EQ(host::DeliverIfCurrent(answer, exchangeFile, token), row.delivery);
        const bool delivered = row.delivery == host::Delivery::Delivered;
        EXPECT_EQ(readFile(exchangeFile), QByteArray(delivered ? "the answer" : "the newer picture"));
        EXPECT_FALSE(QFile::exists(answer)) << "a dropped answer is removed";
        // Whether the request file remains depends on the case and is not judged here. Any other
        // file beside the exchange file fails the test.
        if (QFile::exists(QDir(folder.path()).filePath(QLatin1String(host::RequestFileName))))
            EXPECT_EQ(Entries(folder.path()), (QStringList{".orvimg-request", "orvimg.bmp"}));
        else
            EXPECT_EQ(Entries(folder.path()), QStringList{"orvimg.bmp"});
    }
}

TEST(ExchangeRequest, TokensAreNewEachTimeAndSafeInFileNames)
{
    QTemporaryDir folder;
    const QString first = NewToken(folder.path());
    const QString second = NewToken(folder.path());
    EXPECT_NE(first, second);
    EXPECT_TRUE(host::IsRequestToken(first)) << first.toStdString();
    // A token becomes part of a file name, so separators, spaces, line ends, a leading dot and the
    // empty string are refused.
    for (const char* text : {"", "../orvimg", "a/b", "a b", ".hidden", "x\n"})
        EXPECT_FALSE(host::IsRequestToken(QString::fromLatin1(text))) << text;
    // This one is refused although it consists of plain letters, as 65 characters are too many.
    EXPECT_FALSE(host::IsRequestToken(QString(65, QLatin1Char('a'))));
    // A folder that cannot hold the request file: the bridge runs unchecked.
    EXPECT_EQ(host::NewHostRequest(QDir(folder.path()).filePath(QStringLiteral("missing"))), QStringList());
}

// Runs in a child process: takes path as its work file and ends as how
// says, so that the parent sees what a real ending does.
enum class Ending { Normally, BySignal };
// Returns the raw status from waitpid, to be read with WIFEXITED, WIFSIGNALED and WTERMSIG.
int EndChild(const QString& path, Ending how)
{
    const pid_t child = fork();
    if (child == 0) {
        {
            // The inner block destroys workFiles before _exit, which runs no destructors itself.
            // _exit also keeps the child from running the exit handlers it inherited from the test
            // program.
            const host::WorkFiles workFiles{path};
            // The signal ends the child inside the block, so the destructor does not run and the
            // file has to be removed in response to the signal.
            if (how == Ending::BySignal)
                ::raise(SIGTERM);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A reason is the program's to read once, for the request it names; a
// token that is no request's names no file.
TEST(ExchangeRequest, ABridgesReasonIsToldOnceForItsOwnRequest)
{
    QTemporaryDir folder;
    const QString current = NewToken(folder.path());
    // This second request replaces the first, so current is no longer the newest. Its reason can
    // still be read under its own token.
    const QString other = NewToken(folder.path());
    host::ReportBridgeFailure(folder.path(), current, QStringLiteral("GIMP is not running\n"));
    EXPECT_FALSE(host::TakeBridgeFailure(folder.path(), other).has_value()) << "another request's reason";
    // The reason was reported with a line end and comes back without it.
    EXPECT_EQ(host::TakeBridgeFailure(folder.path(), current), QStringLiteral("GIMP is not running"));
    EXPECT_FALSE(host::TakeBridgeFailure(folder.path(), current).has_value()) << "told once";

    // Such tokens could lead to a path outside the folder or to no name at all, so nothing is
    // stored for them and nothing can be taken.
    for (const QString& token : {QString(), QStringLiteral("../outside"), QStringLiteral("a/b")}) {
        host::ReportBridgeFailure(folder.path(), token, QStringLiteral("unchecked"));
        EXPECT_FALSE(host::TakeBridgeFailure(folder.path(), token).has_value()) << token.toStdString();
    }
    // Only the request file is left, so taking the reason has also removed the file that carried
    // it.
    EXPECT_EQ(Entries(folder.path()), QStringList{QString::fromLatin1(host::RequestFileName)});
}

TEST(BridgeWorkFiles, AreRemovedWhenTheBridgeEndsNormallyOrBySignal)
{
    for (const Ending how : {Ending::Normally, Ending::BySignal}) {
        SCOPED_TRACE(how == Ending::BySignal ? "by SIGTERM" : "normally");
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral(".orvimg-1234.status"));
        // The file is made here because the child creates none; without it, the empty folder at
        // the end would prove nothing.
        WriteBytes(path, "");
        const int status = EndChild(path, how);
        if (how == Ending::BySignal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "the signal still ends the bridge";
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
        } else {
            EXPECT_TRUE(WIFEXITED(status));
        }
        EXPECT_EQ(Entries(folder.path()), QStringList());
    }
}

TEST(BridgeWorkFiles, OnlyOldWorkFilesOfBridgesAreTakenForLeftBehind)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The extra minute puts the files clearly past the age limit, so the comparison does not
    // depend on how fast the test runs.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-host::StaleWorkFileSeconds - 60);
    // Both name and age must match. The request file and orvimg.bmp are old but stay, and
    // .orvimg.bmp.00112233aabbccdd stays because a dot, not a hyphen, follows .orvimg.
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {".orvimg-0a1b.bmp.part", true, true},
        {".orvimg-p4242.status", true, true},
        {".orvimg-0a1c.bmp.part", false, false},   // a bridge may still be at work
        {".orvimg-request", true, false},
        {"orvimg.bmp", true, false},
        {".orvimg.bmp.00112233aabbccdd", true, false},   // the program's own file on its way
    };
    for (const auto& file : files) {
        const QString path = dir.filePath(QLatin1String(file.name));
        WriteBytes(path, "x");
        if (file.old) {
            QFile touched(path);
            // QFile sets times only on an open file. This comes after the content is written,
            // since writing would renew the modification time.
            ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
            ASSERT_TRUE(touched.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    const QString before = QDir::currentPath();
    // RemoveStaleWorkFiles takes no folder and works in the current directory. That belongs to the
    // whole process, so it is restored straight after the call, before the temporary folder is
    // deleted.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    host::RemoveStaleWorkFiles();
    ASSERT_TRUE(QDir::setCurrent(before));
    for (const auto& file : files)
        EXPECT_EQ(QFile::exists(dir.filePath(QLatin1String(file.name))), !file.removed) << file.name;
}

}  // namespace
