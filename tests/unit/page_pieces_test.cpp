// The pieces of a page made by picture workers side by side, their rows
// taken as they come: the same pixels as a piece made into a file, however
// early they come, no more workers than asked for, and a failed or
// cancelled page leaves no worker and no file behind.
#include "orvimg/orvimg.h"
#include "output/PageOutput.h"
#include "output/PagePieces.h"
#include "store/PictureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <unistd.h>

namespace {

QString Corpus(const QString& file)
{
    return QString::fromLocal8Bit(qgetenv("ZOLLETA_TEST_DATA")) + "/corpus/" + file;
}

QString Photo()
{
    return Corpus(QStringLiteral("exif-samples/fujifilm-mx1700.jpg"));
}

// A piece of the photo made at size, of which crop is printed at the
// output's top-left corner moved by place.
PiecePlan Plan(const QString& source, QSize size, QRect crop, QPoint place, int turns = 0)
{
    PiecePlan plan;
    plan.source = source;
    plan.name = QFileInfo(source).fileName();
    plan.turns = turns;
    plan.size = size;
    plan.crop = crop;
    plan.area = QRect(place, crop.size());
    plan.placed = plan.area;
    return plan;
}

// A process's parent and its arguments, from /proc.
struct ProcessEntry {
    QByteArray parent;
    QList<QByteArray> arguments;
};

std::map<QByteArray, ProcessEntry> Processes()
{
    std::map<QByteArray, ProcessEntry> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // pid (name) state ppid ...: the name may hold spaces, so from the
        // last parenthesis on.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            all[entry.toLatin1()] = {fields[1], commandLine.readAll().split('\0')};
    }
    return all;
}

// The processes this test started that are still there, the runs of the
// pre-started picture worker among them; the pre-started worker itself
// (and the process that keeps its namespace) live as long as this process
// and are not counted.
int ChildProcesses()
{
    const QByteArray self = QByteArray::number(::getpid());
    const std::map<QByteArray, ProcessEntry> all = Processes();
    const auto serving = [&](const QByteArray& process) {
        const auto found = all.find(process);
        return found != all.end() && found->second.arguments.size() > 1
            && found->second.arguments[1] == QByteArrayLiteral("--serve");
    };
    const auto parentOf = [&](const QByteArray& process) {
        const auto found = all.find(process);
        return found == all.end() ? QByteArray() : found->second.parent;
    };
    int count = 0;
    for (const auto& [process, entry] : all)
        if (!serving(process)
            && (entry.parent == self || (serving(entry.parent) && parentOf(entry.parent) == self)))
            ++count;
    return count;
}

// All rows of piece index, read in bands of bandRows.
bool ReadPiece(PagePieces& pieces, int index, int height, int bandRows, QByteArray& all)
{
    all.clear();
    QByteArray rows;
    for (int first = 0; first < height; first += bandRows) {
        if (!pieces.ReadRows(index, first, std::min(bandRows, height - first), rows))
            return false;
        all.append(rows);
    }
    return true;
}

// The piece as the worker writes it into a file, as packed rows.
QByteArray MadeIntoFile(const PiecePlan& plan, const QString& file)
{
    EXPECT_EQ(_RenderPicture(QFile::encodeName(plan.source).constData(), plan.turns, plan.size.width(),
                             plan.size.height(), plan.crop.x(), plan.crop.y(), plan.crop.width(), plan.crop.height(),
                             ORVIMG_SHARPEN_OFF, 300, QFile::encodeName(file).constData()),
              1);
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* rgb = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            rows.append(char(rgb[3 * x + 2])).append(char(rgb[3 * x + 1])).append(char(rgb[3 * x]));
    }
    return rows;
}

class PagePiecesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir work;  // where held rows wait
};

// Rows held in memory, rows that waited in a file because nothing was read
// until every piece was made, and a turned piece are all the pixels the
// worker writes into a file.
TEST_F(PagePiecesTest, RowsThatComeEarlyOrLateAreThePiecesOwnPixels)
{
    const std::vector<PiecePlan> plans{Plan(Photo(), QSize(320, 240), QRect(10, 20, 300, 200), QPoint(0, 0)),
                                       Plan(Photo(), QSize(240, 320), QRect(0, 0, 240, 320), QPoint(300, 0), 1),
                                       Plan(Photo(), QSize(640, 480), QRect(100, 100, 400, 300), QPoint(0, 200))};
    for (const qint64 heldBytes : {DefaultHeldBytes, qint64(0)}) {
        SCOPED_TRACE(heldBytes);
        PagePieces pieces(plans, work.path(), {}, 2, heldBytes);
        if (heldBytes == 0)
            while (pieces.Done() < pieces.Total() && pieces.ErrorString().isEmpty())
                ::usleep(10'000);
        for (int index = 0; index < int(plans.size()); ++index) {
            QByteArray rows;
            ASSERT_TRUE(ReadPiece(pieces, index, plans[index].area.height(), 7, rows))
                << pieces.ErrorString().toStdString();
            EXPECT_EQ(rows, MadeIntoFile(plans[index], folder.filePath(QStringLiteral("piece.bmp")))) << index;
        }
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// A wide picture (2.2 : 1) cut to fill a whole A3 portrait page at 720
// dpi prints: made whole at that scale it would be 312 megapixels, but only
// its printed part, 100, is made.
TEST_F(PagePiecesTest, AWidePictureCutToFillAnA3PageAt720DpiPrints)
{
    PictureStore store(folder.path());
    QImage wide(440, 200, QImage::Format_RGB32);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            wide.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    const StoredPictureRef picture = store.Keep(wide);
    ASSERT_TRUE(picture);
    PageRequest request;
    request.previewSize = QSize(297, 420);
    request.outputSize = QSize(8419, 11906);
    const double shown = (8419.0 / 11906.0) / 2.2;
    request.pictures.push_back(
        {QRect(QPoint(0, 0), request.previewSize), picture, PictureView{QRectF((1 - shown) / 2, 0, shown, 1), false}});
    request.pieces.dpi = 720;
    request.workFolder = work.path();
    int rows = 0;
    QRgb middle = 0;
    const OutputResult result = ComposePage(request, [&](const QImage& band, QString&) {
        if (rows <= 5953 && rows + band.height() > 5953)
            middle = band.pixel(4209, 5953 - rows);
        rows += band.height();
        return true;
    });
    EXPECT_EQ(result.outcome, OutputOutcome::Written) << result.error.toStdString();
    EXPECT_EQ(rows, 11906);
    // The picture's middle, not the paper.
    EXPECT_NE(middle, qRgb(255, 255, 255));
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// One picture that cannot be read, among many made side by side, fails the
// page with its name and reason; the others are ended with it.
TEST_F(PagePiecesTest, APieceThatFailsAmongManyFailsThePageWithItsReason)
{
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    std::vector<PiecePlan> plans;
    for (int index = 0; index < 12; ++index)
        plans.push_back(Plan(index == 7 ? broken : Photo(), QSize(640, 480), QRect(0, 0, 640, 480),
                             QPoint(0, 480 * index)));
    {
        PagePieces pieces(plans, work.path(), {}, 4, 0);
        bool whole = true;
        for (int index = 0; index < int(plans.size()) && whole; ++index) {
            QByteArray rows;
            whole = ReadPiece(pieces, index, 480, 100, rows);
        }
        EXPECT_FALSE(whole);
        EXPECT_FALSE(pieces.Cancelled());
        EXPECT_EQ(pieces.ErrorString(),
                  QStringLiteral("The picture \"broken.jpg\" could not be made for the page: it could not be read."));
    }
    EXPECT_EQ(ChildProcesses(), 0);
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

// Cancel while rows stream (and wait in files) ends every worker at once
// and leaves nothing behind; never more workers ran than were allowed.
TEST_F(PagePiecesTest, CancelWhilePiecesStreamLeavesNoProcessAndNoFile)
{
    int cancel[2];
    ASSERT_EQ(::pipe(cancel), 0);
    std::vector<PiecePlan> plans;
    for (int index = 0; index < 16; ++index)
        plans.push_back(Plan(Photo(), QSize(3200, 2400), QRect(0, 0, 3200, 2400), QPoint(0, 0)));
    PieceSettings settings;
    settings.cancelDescriptor = cancel[0];
    int mostWorkers = 0;
    {
        PagePieces pieces(plans, work.path(), settings, 3, 0);
        QByteArray rows;
        ASSERT_TRUE(pieces.ReadRows(0, 0, 10, rows)) << pieces.ErrorString().toStdString();
        mostWorkers = ChildProcesses();
        ASSERT_EQ(::write(cancel[1], "x", 1), 1);
        bool stillComing = true;
        for (int first = 10; stillComing && first < 2400; first += 10) {
            stillComing = pieces.ReadRows(0, first, 10, rows);
            mostWorkers = std::max(mostWorkers, ChildProcesses());
        }
        EXPECT_FALSE(stillComing);
        EXPECT_TRUE(pieces.Cancelled());
        EXPECT_TRUE(pieces.ErrorString().isEmpty());
    }
    EXPECT_LE(mostWorkers, 3);
    EXPECT_GE(mostWorkers, 1);
    EXPECT_EQ(ChildProcesses(), 0);
    EXPECT_TRUE(QDir(work.path()).isEmpty());
    ::close(cancel[0]);
    ::close(cancel[1]);
}

}  // namespace
