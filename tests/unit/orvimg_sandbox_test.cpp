// The picture worker's shell: once shut in, a worker that a hostile file
// has taken over can make no socket, start no program, fork no process and
// write nothing outside its outputs and its temporary folder, and the
// picture is refused; threads, reading and its own folder still work. A
// stand-in worker (tests/support/sandbox_probe.cpp) shuts itself in with
// the real worker's code, then tries what its "picture" asks.
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_sandbox.h"
#include "tests/unit/orvimg_test_support.h"

#include <QTemporaryDir>

#include <csignal>

using namespace orvimg_test;

namespace {

struct Attempt {
    const char* name;
    // What the stand-in is asked to do; %USER% stands for a folder of the
    // user's outside the worker's, %HOME% for the home folder.
    const char* request;
    bool allowed;
    bool needsLandlock = false;  // a file rule, which only Landlock enforces
};

void PrintTo(const Attempt& attempt, std::ostream* out)
{
    *out << attempt.name;
}

const Attempt kAttempts[] = {
    {"opens_a_network_socket", "socket", false},
    {"opens_a_local_socket", "unix-socket", false},
    {"runs_a_program", "exec", false},
    {"spawns_a_program", "spawn", false},
    {"forks", "fork", false},
    {"writes_into_the_home_folder", "write %HOME%/zolleta-sandbox-probe", false, true},
    {"writes_among_the_users_files", "write %USER%/written", false, true},
    {"starts_a_thread", "thread", true},
    {"writes_in_its_temporary_folder", "write-temporary", true},
    {"reads_the_users_files", "read %USER%/picture.txt", true},
};

class OrvimgSandbox : public ::testing::TestWithParam<Attempt> {
protected:

    QTemporaryDir userFiles;
    // The worker's temporary folder is made in $TMPDIR, watched here.
    TemporaryRootForWorkers temporaryRoot;
};

TEST_P(OrvimgSandbox, StopsWhatAPictureHasNoBusinessDoing)
{
    const Attempt& attempt = GetParam();
    if (attempt.needsLandlock && orvimg::landlockAbiVersion() == 0)
        GTEST_SKIP() << "this kernel has no Landlock; only the seccomp part holds";
    const QString home = QDir::homePath();
    QString request = QString::fromLatin1(attempt.request);
    request.replace(QStringLiteral("%USER%"), userFiles.path()).replace(QStringLiteral("%HOME%"), home);
    const QString target = request.section(' ', 1);
    const bool targetExisted = !target.isEmpty() && QFileInfo::exists(target);
    const QString source = userFiles.filePath(QStringLiteral("picture.txt"));
    const QString destination = userFiles.filePath(QStringLiteral("zolt.bmp"));
    ASSERT_TRUE(writeFile(source, request.toUtf8() + "\n"));
    ASSERT_TRUE(writeFile(destination, "the previous picture"));

    orvimg::WorkerLimits limits;
    limits.wallClock = std::chrono::seconds(10);
    const orvimg::WorkerConversion ended =
        orvimg::convertWithWorker(ORVIMG_SANDBOX_PROBE, source.toUtf8().constData(),
                                  destination.toUtf8().constData(), orvimg::QuarterTurn::None, nullptr, limits);

    if (attempt.allowed) {
        EXPECT_EQ(ended, orvimg::WorkerConversion::Converted);
        EXPECT_EQ(readFile(destination), QByteArray("BM"));
    } else {
        // Refused by EPERM or EACCES, or ended by SIGSYS.
        EXPECT_TRUE(ended == orvimg::WorkerConversion::Unreadable || ended == orvimg::WorkerConversion::ReaderFailed)
            << int(ended);
        EXPECT_EQ(readFile(destination), QByteArray("the previous picture"));
        if (!targetExisted && !target.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(target)) << "written: " << target.toStdString();
            QFile::remove(target);
        }
    }
    EXPECT_EQ(entriesOf(temporaryRoot.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Attempts, OrvimgSandbox, ::testing::ValuesIn(kAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
