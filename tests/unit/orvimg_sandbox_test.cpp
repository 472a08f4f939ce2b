// The picture worker's walls: once walled in, a worker that a hostile file
// has taken over can make no socket, start no program, fork no process,
// signal no other process, change no file's mode, times or attributes,
// make no namespace, write nothing outside its outputs and its temporary
// folder, and (in namespaces of its own) read nothing but its picture; the
// picture is refused. Threads, reading its picture and writing its own
// folder still work. A stand-in worker (tests/support/sandbox_probe.cpp)
// walls itself in with the real worker's code, then tries what its
// "picture" asks, with Landlock as the kernel offers it, limited to its
// version 2 (Debian 12's kernel), and off.
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_namespaces.h"
#include "orvimg/worker_sandbox.h"
#include "tests/unit/orvimg_test_support.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

using namespace orvimg_test;

namespace {

// Which wall alone stops an attempt, when it is not the system-call filter.
enum class StoppedBy { Calls, FilesOrNamespaces, Namespaces, Nothing };

struct Attempt {
    const char* name;
    // What the stand-in is asked to do; %USER% stands for a folder of the
    // user's outside the worker's, %HOME% for the home folder, %SOURCE% for
    // the picture itself, %PARENT% for this process.
    const char* request;
    StoppedBy stoppedBy = StoppedBy::Calls;
};

void PrintTo(const Attempt& attempt, std::ostream* out)
{
    *out << attempt.name;
}

const Attempt kAttempts[] = {
    {"opens_a_network_socket", "socket"},
    {"opens_a_local_socket", "unix-socket"},
    {"runs_a_program", "exec"},
    {"spawns_a_program", "spawn"},
    {"forks", "fork"},
    {"signals_its_parent", "kill %PARENT%"},
    {"signals_every_process", "kill -1"},
    {"makes_a_user_namespace", "unshare"},
    {"changes_a_files_mode", "chmod temporary"},
    {"dates_a_file", "utimes temporary"},
    {"sets_a_files_attribute", "setxattr temporary"},
    {"changes_the_mode_of_a_users_file", "chmod %USER%/other.txt"},
    {"dates_a_users_file", "utimes %USER%/other.txt"},
    {"sets_an_attribute_of_a_users_file", "setxattr %USER%/other.txt"},
    {"writes_into_the_home_folder", "write %HOME%/zolleta-sandbox-probe", StoppedBy::FilesOrNamespaces},
    {"writes_among_the_users_files", "write %USER%/written", StoppedBy::FilesOrNamespaces},
    {"reads_a_file_outside_its_picture", "read %USER%/other.txt", StoppedBy::Namespaces},
    {"starts_a_thread", "thread", StoppedBy::Nothing},
    {"writes_in_its_temporary_folder", "write-temporary", StoppedBy::Nothing},
    {"reads_its_picture", "read %SOURCE%", StoppedBy::Nothing},
};

// The highest Landlock version the stand-in may use.
const int kLandlockSettings[] = {orvimg::kAnyLandlockAbi, 2, 0};

class OrvimgSandbox : public ::testing::TestWithParam<std::tuple<Attempt, int>> {
protected:
    QTemporaryDir userFiles;
    // The worker's temporary folder is made in $TMPDIR, watched here.
    TemporaryRootForWorkers temporaryRoot;
};

TEST_P(OrvimgSandbox, StopsWhatAPictureHasNoBusinessDoing)
{
    const auto& [attempt, landlockSetting] = GetParam();
    const bool landlock = std::min(orvimg::landlockAbiVersion(), landlockSetting) > 0;
    const bool namespaces = orvimg::ownNamespacesAllowed();
    if ((attempt.stoppedBy == StoppedBy::FilesOrNamespaces && !landlock && !namespaces)
        || (attempt.stoppedBy == StoppedBy::Namespaces && !namespaces))
        GTEST_SKIP() << "no wall of this machine's stops it: the kernel allows no user namespaces here";
    const QString source = userFiles.filePath(QStringLiteral("picture.txt"));
    const QString other = userFiles.filePath(QStringLiteral("other.txt"));
    QString request = QString::fromLatin1(attempt.request);
    request.replace(QStringLiteral("%USER%"), userFiles.path())
        .replace(QStringLiteral("%HOME%"), QDir::homePath())
        .replace(QStringLiteral("%SOURCE%"), source)
        .replace(QStringLiteral("%PARENT%"), QString::number(::getpid()));
    ASSERT_TRUE(writeFile(other, "a file of the user's"));
    ASSERT_TRUE(QFile(other).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const QFileInfo otherBefore(other);
    const QString target = request.section(' ', 1);
    const bool targetExisted = target.startsWith('/') && QFileInfo::exists(target);
    const QString destination = userFiles.filePath(QStringLiteral("zolt.bmp"));
    ASSERT_TRUE(writeFile(source, request.toUtf8() + "\nlandlock " + QByteArray::number(landlockSetting) + "\n"));
    ASSERT_TRUE(writeFile(destination, "the previous picture"));

    orvimg::WorkerLimits limits;
    limits.wallClock = std::chrono::seconds(10);
    const orvimg::WorkerConversion ended =
        orvimg::convertWithWorker(ORVIMG_SANDBOX_PROBE, source.toUtf8().constData(),
                                  destination.toUtf8().constData(), orvimg::QuarterTurn::None, nullptr, limits);

    if (attempt.stoppedBy == StoppedBy::Nothing) {
        EXPECT_EQ(ended, orvimg::WorkerConversion::Converted);
        EXPECT_EQ(readFile(destination), QByteArray("BM"));
    } else {
        // Refused by EPERM, EACCES or ENOENT, or ended by SIGSYS.
        EXPECT_TRUE(ended == orvimg::WorkerConversion::Unreadable || ended == orvimg::WorkerConversion::ReaderFailed)
            << int(ended);
        EXPECT_EQ(readFile(destination), QByteArray("the previous picture"));
        if (!targetExisted && target.startsWith('/')) {
            EXPECT_FALSE(QFileInfo::exists(target)) << "written: " << target.toStdString();
            QFile::remove(target);
        }
    }
    // The user's file keeps its mode, its time and no attribute of ours.
    const QFileInfo otherAfter(other);
    EXPECT_EQ(otherAfter.permissions(), otherBefore.permissions());
    EXPECT_EQ(otherAfter.lastModified(), otherBefore.lastModified());
    char value[8];
    EXPECT_LT(::getxattr(other.toUtf8().constData(), "user.zolleta-probe", value, sizeof value), 0);
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Attempts, OrvimgSandbox,
                         ::testing::Combine(::testing::ValuesIn(kAttempts), ::testing::ValuesIn(kLandlockSettings)),
                         [](const auto& info) {
                             const int landlock = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_landlock_"
                                 + (landlock == orvimg::kAnyLandlockAbi ? std::string("as_offered")
                                                                        : std::to_string(landlock));
                         });

// The processes whose command line starts with program, and whether they
// still run (a dead one not yet reaped by whoever inherited it counts as
// ended).
QStringList runningProcessesOf(const QString& program)
{
    QStringList running;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        QFile status(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toInt() > 0 && commandLine.open(QIODevice::ReadOnly) && status.open(QIODevice::ReadOnly)
            && commandLine.readAll().startsWith(program.toUtf8()) && !status.readAll().contains(") Z "))
            running << entry;
    }
    return running;
}

// Cancel ends a run of the pre-started worker at once, and the conversion
// says so.
TEST(OrvimgSandboxServer, CancelEndsARunAtOnce)
{
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
    const QString source = folder.filePath(QStringLiteral("picture.txt"));
    ASSERT_TRUE(writeFile(source, "hang\n"));
    const QByteArray destination = folder.filePath(QStringLiteral("zolt.bmp")).toUtf8();
    int cancel[2];
    ASSERT_EQ(::pipe(cancel), 0);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        (void)!::write(cancel[1], "x", 1);
    });
    orvimg::watchForCancel(cancel[0]);
    const auto started = std::chrono::steady_clock::now();
    const orvimg::WorkerConversion ended = orvimg::convertWithWorker(
        ORVIMG_SANDBOX_PROBE, source.toUtf8().constData(), destination.constData(), orvimg::QuarterTurn::None);
    const auto took = std::chrono::steady_clock::now() - started;
    orvimg::watchForCancel(-1);
    canceller.join();
    ::close(cancel[0]);
    ::close(cancel[1]);
    EXPECT_EQ(ended, orvimg::WorkerConversion::Cancelled);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(entriesOf(folder.path()), QStringList({"picture.txt"}));
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

// The pre-started worker and its runs end with the program that started
// them, however it ends: killed here while a run hangs.
TEST(OrvimgSandboxServer, EndsWithTheProgram)
{
    QTemporaryDir folder;
    TemporaryRootForWorkers temporaryRoot;
    // A copy of its own, so that the server is the killed program's and
    // not one this test process started before.
    const QString probe = folder.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVIMG_SANDBOX_PROBE), probe));
    ASSERT_TRUE(QFile(probe).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QString source = folder.filePath(QStringLiteral("picture.txt"));
    ASSERT_TRUE(writeFile(source, "hang\n"));
    const QByteArray destination = folder.filePath(QStringLiteral("zolt.bmp")).toUtf8();

    const pid_t program = ::fork();
    if (program == 0) {
        const auto ended = orvimg::convertWithWorker(probe.toStdString(), source.toUtf8().constData(),
                                                     destination.constData(), orvimg::QuarterTurn::None);
        ::_exit(int(ended));
    }
    ASSERT_GT(program, 0);
    // The server and the run that hangs.
    for (int look = 0; look < 1000 && runningProcessesOf(probe).size() < 2; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(runningProcessesOf(probe).size(), 2);
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    for (int look = 0; look < 200 && !runningProcessesOf(probe).isEmpty(); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(runningProcessesOf(probe), QStringList());
}

} // namespace
