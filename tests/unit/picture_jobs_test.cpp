// Pictures read side by side by real workers: Cancel all with eight workers
// running ends every one of them and leaves no file in the store; a batch
// whose pictures end out of order still lands in the order given, and a
// picture that fails among them fails alone.
#include "page/ImageSlots.h"
#include "platform/JobQueue.h"
#include "store/PictureStore.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/slot_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <unistd.h>

using namespace slot_test;

namespace {

// Whether pid is the pre-started picture worker (or the process that keeps
// its namespace), which lives as long as this process: its runs count,
// itself not.
bool ServesPictures(pid_t pid)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QList<QByteArray> arguments =
        commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll().split('\0') : QList<QByteArray>();
    return arguments.size() > 1 && arguments[1] == QByteArrayLiteral("--serve");
}

// The processes this test started, and theirs, and so on.
std::vector<pid_t> Descendants()
{
    std::multimap<pid_t, pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(pid_t(fields[1].toInt()), pid);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> parents {::getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto child = first; child != last; ++child) {
            if (!ServesPictures(child->second))
                found.push_back(child->second);
            parents.push_back(child->second);
        }
    }
    return found;
}

}  // namespace

TEST(PictureJobs, CancelAllWithEightWorkersRunningLeavesNoProcessAndNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Large enough that each worker is still reading when all eight run.
    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(orvimg_test::runVips({QStringLiteral("gaussnoise"), large + QStringLiteral("[Q=90]"),
                                      QStringLiteral("8000"), QStringLiteral("8000"), QStringLiteral("--sigma"),
                                      QStringLiteral("60")}));
    PictureStore store(folder.filePath(QStringLiteral("store")));
    ASSERT_TRUE(store.IsReady());
    const std::vector<pid_t> before = Descendants();

    platform::JobQueue jobs(nullptr, 8);
    int dropped = 0;
    for (int number = 0; number < 10; ++number) {
        const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(number));
        ASSERT_TRUE(QFile::link(large, path));
        platform::Job job;
        job.verb = QStringLiteral("Reading");
        job.sideBySide = true;
        job.work = [&store, path](platform::JobControl& control) {
            const ConvertedPicture converted =
                ConvertPictureIntoStore(store, path, PictureOrigin {path, 0}, control.CancelDescriptor());
            return platform::JobResult([converted] { (void)converted; });
        };
        job.dropped = [&dropped] { ++dropped; };
        jobs.Add(std::move(job));
    }
    ASSERT_EQ(jobs.Running(), 8);
    ASSERT_TRUE(QTest::qWaitFor([&before] { return Descendants().size() >= before.size() + 8; }, 30'000))
        << "eight workers at once";
    jobs.CancelAll();
    ASSERT_TRUE(QTest::qWaitFor([&jobs] { return jobs.IsIdle(); }, 10'000));
    EXPECT_EQ(dropped, 10);
    EXPECT_TRUE(QTest::qWaitFor([&before] { return Descendants() == before; }, 5000)) << "no worker left";
    EXPECT_EQ(orvimg_test::entriesOf(store.Folder()), QStringList({QStringLiteral(".run.lock")}));
}

using PictureBatches = FormTest;

TEST_F(PictureBatches, APictureThatFailsAmongManyFailsAloneAndTheRestLandInOrder)
{
    // The first picture takes longest, so that the ones after it end first.
    QStringList paths;
    paths << Path(QStringLiteral("large.jpg"));
    ASSERT_TRUE(orvimg_test::runVips({QStringLiteral("gaussnoise"), paths.first() + QStringLiteral("[Q=90]"),
                                      QStringLiteral("4000"), QStringLiteral("3000")}));
    for (int number = 1; number < 8; ++number) {
        const QString path = Path(QStringLiteral("picture-%1.png").arg(number));
        if (number == 4)
            ASSERT_TRUE(orvimg_test::writeFile(path, "no picture here, only words"));
        else
            SavePicture(path, 60 + 10 * number, 40);
        paths << path;
    }
    form->LoadImageFiles(paths);
    WaitForJobs(*form);

    QStringList placed;
    for (const ImageSlot& slot : form->PageState().SlotTable)
        if (slot.InUse)
            placed << slot.Stored->Origin().sourceFile;
    QStringList expected = paths;
    expected.removeAt(4);
    EXPECT_EQ(placed, expected);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().front().text.startsWith(QStringLiteral("1 of the 8 pictures could not be placed:\n")))
        << boxes.Shown().front().text.toStdString();
    EXPECT_TRUE(boxes.Shown().front().text.contains(QStringLiteral("picture-4.png")));
}
