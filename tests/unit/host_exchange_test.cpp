// The picture exchange with the host paint program, seen from the program's
// side: the bridges are stand-in scripts that only note that they ran, and
// the test plays the host by putting the exchange file in place between the
// polls, which it runs itself.
#include "sources/HostExchange.h"
#include "page/PaperFrame.h"
#include "page/ImageSlots.h"
#include "host/ExchangeRequest.h"
#include "tests/unit/slot_test_support.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace slot_test;

namespace {

// Runs the fetch, replace and send commands of the main form against one exchange file. Fetch and
// replace each start the bridge, then look for the file on a timer of their own while counting
// down from ten in a shared counter; the poll ends when a file is found or the count runs out.
// Send writes the same file and starts the other bridge after the user agrees. Tests give the
// command first, deliver the file second and look third, because a fetch deletes whatever file is
// already there. This message is what a poll without an answer ends in.
const platform::MessageRequest HostSilent{QStringLiteral("Unable to load the current buffer"),
                                          QStringLiteral("OrvZolt"), platform::MessageIcon::Error,
                                          platform::MessageButtons::Ok};

// Being in the unnamed namespace, this is not found from inside GoogleTest's own templates, so the
// tests compare with EXPECT_TRUE(a == b) instead of EXPECT_EQ.
bool operator==(const platform::MessageRequest& a, const platform::MessageRequest& b)
{
    return a.text == b.text && a.caption == b.caption && a.icon == b.icon && a.buttons == b.buttons;
}

TEST(ReplacedFrame, KeepsPlaceAndWidthAndTakesTheNewProportionsTruncated)
{
    struct Case {
        QRect replaced;
        QSize picture;
        QRect expected;
    };
    // The height is the old width divided by the picture's width-to-height ratio: 120 / 2 = 60. A
    // result below one is raised to one, as 150 / 100000 would truncate to zero. In the last row
    // the quotient is 3,500,000,000, more than a 32-bit int can hold, so it is limited before it
    // is converted.
    const Case cases[] = {
        {{40, 60, 200, 100}, {300, 300}, {40, 60, 200, 200}},
        {{5, 7, 120, 300}, {400, 200}, {5, 7, 120, 60}},
        {{0, 0, 100, 50}, {300, 200}, {0, 0, 100, 66}},  // 66.67 loses its fraction
        {{-30, -10, 90, 90}, {90, 270}, {-30, -10, 90, 270}},
        {{0, 0, 150, 1}, {1, 100000}, {0, 0, 150, 14999999}},  // 150 / 0.00001, truncated
        {{0, 0, 150, 150}, {100000, 1}, {0, 0, 150, 1}},  // a frame keeps a micrometre a side
        {{0, 0, 35000, 45000}, {1, 100000}, {0, 0, 35000, LargestPaperSide}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(ReplacedFrame(row.replaced, double(row.picture.width()) / row.picture.height()), row.expected)
            << row.picture.width() << "x" << row.picture.height();
}

TEST(ExchangeFolder, BesideTheProgramWhileItsFolderIsWritable)
{
    QTemporaryDir programFolder;
    const QString writable = programFolder.path() + QLatin1Char('/');
    // A folder that does not exist cannot be written to even by root, which a read-only one could.
    const QString closed = QStringLiteral("/nonexistent-zolleta-folder/");
    const QString privateFolder = QStringLiteral("/tmp/zolleta-1000/");
    EXPECT_EQ(ExchangeFolderFor(writable, privateFolder), writable);
    EXPECT_EQ(ExchangeFolderFor(closed, privateFolder), privateFolder);
    // With no private folder to fall back on, the program's folder is returned although it cannot
    // be written.
    EXPECT_EQ(ExchangeFolderFor(closed, QString()), closed);
}

// A main window whose program folder holds stand-in bridges: each run adds
// a line "<bridge> <working folder>" to a log.
class HostExchange : public FormTest {
protected:
    void SetUp() override
    {
        // The base sets up first, as the form is used right below.
        FormTest::SetUp();
        ASSERT_TRUE(bridges.isValid());
        form->UseProgramFolder(bridges.path() + QLatin1Char('/'));
        // Kept apart from the program folder, so that the working folder in the log shows which of
        // the two a bridge was started in.
        form->UseExchangeFolder(exchange.path() + QLatin1Char('/'));
        for (const char* bridge : {GetBufferBridge, SetBufferBridge})
            WriteStandIn(QLatin1String(bridge));
    }

    void WriteStandIn(const QString& bridge)
    {
        QFile script(bridges.filePath(bridge));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The working folder is asked for when the script runs, and >> adds to the log, so that
        // several runs can be counted.
        script.write(QStringLiteral("#!/bin/sh\necho \"%1 $(pwd)\" >> '%2'\n").arg(bridge, LogPath()).toUtf8());
        // Closing writes out what QFile still holds in its buffer before anything can run the
        // script.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString LogPath() const { return bridges.filePath(QStringLiteral("runs.log")); }

    // The lines of the log once `count` bridges have run; a bridge that
    // should not run gets a moment to show that it does not.
    QStringList BridgeRuns(int count)
    {
        // Reads the log afresh on each call; before the first run there is no log, which counts as
        // no lines.
        const auto lines = [this] {
            QFile log(LogPath());
            return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                                 : QStringList();
        };
        // A timeout is not reported here: the caller's comparison fails on the missing lines. With
        // a count of zero there is nothing to wait for, so a fixed 300 ms has to do.
        if (count > 0)
            (void)QTest::qWaitFor([&] { return lines().size() >= count; }, 5000);
        else
            QTest::qWait(300);
        return lines();
    }

    QString RunOf(const char* bridge) const
    {
        // Canonical, so that a temporary folder reached through a symbolic link still matches what
        // pwd wrote.
        return QLatin1String(bridge) + QLatin1Char(' ') + QDir(exchange.path()).canonicalPath();
    }

    // The host's answer arrives.
    void Deliver(int width = 90, int height = 60)
    {
        SavePicture(form->FileNames().ExchangeFile, width, height, "BMP");
    }

    // The host's answer arrives, and is no picture.
    void DeliverNoPicture()
    {
        // It starts with the two letters of a real BMP file, so the file is found and opened but
        // cannot be decoded.
        ASSERT_TRUE(orvimg_test::writeFile(form->FileNames().ExchangeFile, "BM this is not a bitmap"));
    }

    // Polls the way the timer would, the given number of times.
    void LookForFetch(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->Timer1Timer(form->PollState().Timer1);
        // A look may hand the loading to a background job; waiting here lets the caller check the
        // page right away.
        WaitForJobs(*form);
    }
    void LookForReplace(int times = 1)
    {
        // Goes through the replace timer's handler, but counts down the same PollCountdown as a
        // fetch.
        for (int i = 0; i < times; ++i)
            form->Timer2Timer(form->PollState().Timer2);
        WaitForJobs(*form);
    }

    // Both folders are deleted with their contents when the test ends.
    QTemporaryDir bridges;
    QTemporaryDir exchange;
};

TEST_F(HostExchange, FetchStartsTheBridgeInTheExchangeFolderAndPlacesWhatArrivesAtTheFourthLook)
{
    Deliver();  // a file from an earlier exchange is not the host's answer
    form->SpeedButton11Click();
    // Deleted by the command itself, before the first look, or the old picture would be taken for
    // the answer.
    EXPECT_FALSE(QFile::exists(form->FileNames().ExchangeFile));
    EXPECT_EQ(BridgeRuns(1), QStringList{RunOf(GetBufferBridge)});
    EXPECT_TRUE(form->PollState().Timer1->isActive());
    EXPECT_EQ(form->PollState().Timer1->interval(), 1000);
    // Ten looks, one second apart, give the host about ten seconds.
    EXPECT_EQ(form->PollState().PollCountdown, 10);

    LookForFetch(3);
    EXPECT_EQ(form->PageState().ImageCount, 0);
    // Each look without a file takes one off: 10 - 3 = 7.
    EXPECT_EQ(form->PollState().PollCountdown, 7);
    Deliver(90, 60);
    LookForFetch();
    EXPECT_FALSE(form->PollState().Timer1->isActive());
    ASSERT_EQ(form->PageState().ImageCount, 1);
    EXPECT_EQ(form->PageState().CurrentImage, 0);
    // The 90 x 60 picture is placed 150 wide, and 150 / 1.5 gives the height of 100.
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->size(), QSize(150, 100));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(QFile::exists(form->FileNames().ExchangeFile)) << "a file that was read stays";
}

TEST_F(HostExchange, SilentHostGivesTheMessageAtTheTenthLookAndNothingMore)
{
    form->SpeedButton11Click();
    // BridgeRuns lets the event loop run, and a tick of the real timer meanwhile would use up one
    // of the ten looks.
    form->PollState().Timer1->stop();  // the test polls
    BridgeRuns(1);
    // Nine looks bring the count from 10 to 1, still without a message; the next one reaches zero.
    LookForFetch(9);
    EXPECT_TRUE(boxes.Shown().empty());
    LookForFetch();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0] == HostSilent);
    EXPECT_EQ(form->PageState().ImageCount, 0);
}

// The same with the real timer: the message comes about ten seconds after
// the command, once, and the poll is over.
TEST_F(HostExchange, SilentHostWithTheRealTimer)
{
    QElapsedTimer elapsed;
    elapsed.start();
    form->SpeedButton11Click();
    // The wait runs the event loop, so the timer ticks by itself; 15 seconds leave room beyond the
    // ten on a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().empty(); }, 15000));
    const qint64 waited = elapsed.elapsed();
    // Longer than one interval, so a timer left running would tick once more and could show a
    // second message.
    QTest::qWait(1500);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(form->PollState().Timer1->isActive());
    EXPECT_EQ(form->PollState().PollCountdown, 0);
    // Recorded in the test report only; no limit is put on it.
    RecordProperty("message_after_ms", int(waited));
}

// A session bus of the test's own, on which GIMP never runs; its address is
// the environment's while this object lives, so the bridges meet it.
class BusWithoutGimp {
public:
    BusWithoutGimp()
    {
        // Without forking, the daemon stays this object's child and can be ended with it; it
        // prints its address on standard output.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        // On failure the address stays empty, which the test checks before going on.
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000))
            return;
        address_ = daemon_.readLine().trimmed();
    }
    ~BusWithoutGimp()
    {
        daemon_.kill();
        // Waits for the end, as a QProcess should not be destroyed while its process is running.
        daemon_.waitForFinished();
    }
    const QByteArray& Address() const { return address_; }

private:
    QProcess daemon_;
    QByteArray address_;
};

// The status line's text in whole: the tooltip holds it when the line had
// to shorten it.
QString WholeStatusText(const TForm1& form)
{
    return form.Label6->toolTip().isEmpty() ? form.Label6->text() : form.Label6->toolTip();
}

// The real bridge, run by a stand-in that notes its exit status once it has
// ended: it knows at once that GIMP cannot answer, and the fetch ends at
// the next look with the message and the bridge's reason beside it, not
// ten looks later.
TEST_F(HostExchange, BridgeThatKnowsGimpCannotAnswerEndsTheFetchAtTheNextLookWithItsReason)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const BusWithoutGimp privateBus;
    ASSERT_FALSE(privateBus.Address().isEmpty());
    // One bus that answers but has no GIMP on it, and one address whose socket does not exist. The
    // bridge has to tell the two apart.
    const struct {
        QByteArray busAddress;
        const char* reason;
    } cases[] = {
        {privateBus.Address(), "No picture from Brushwick: GIMP is not running"},
        {"unix:path=" + QFile::encodeName(bridges.filePath(QStringLiteral("no-bus"))),
         "No picture from Brushwick: the session bus cannot be reached"},
    };
    // The environment belongs to the whole process and is passed on to the bridges, so the old
    // address is put back after the loop.
    const QByteArray busBefore = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        // The block closes the file before a bridge is started. Truncating an existing file keeps
        // its permissions, so it stays executable from SetUp.
        QFile script(bridges.filePath(QLatin1String(GetBufferBridge)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The line is logged after the real bridge has ended, so once it can be read, the bridge
        // has finished telling its reason.
        script.write(QStringLiteral("#!/bin/sh\n'%1' \"$@\"\necho \"exit $?\" >> '%2'\n")
                         .arg(QStringLiteral(ZOLLETA_GETBUFFER_BRIDGE), LogPath())
                         .toUtf8());
    }
    int runs = 0;
    for (const auto& row : cases) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", row.busAddress);
        // The boxes pile up over both rows, so each row counts from where it began.
        const std::size_t boxesBefore = boxes.Shown().size();
        form->SpeedButton11Click();
        form->PollState().Timer1->stop();  // the test polls
        // The log is not cleared between rows: the second row waits for two lines and reads the
        // second. value() gives an empty string when the line is missing, where an index would go
        // out of range.
        EXPECT_EQ(BridgeRuns(++runs).value(runs - 1), QStringLiteral("exit 2")) << "GIMP cannot be reached";
        // A single look must be enough; a silent host would need ten.
        LookForFetch();
        ASSERT_EQ(boxes.Shown().size(), boxesBefore + 1) << row.reason;
        EXPECT_TRUE(boxes.Shown().back() == HostSilent);
        const QString status = WholeStatusText(*form);
        EXPECT_TRUE(status.startsWith(QLatin1String(row.reason))) << status.toStdString();
        EXPECT_EQ(form->PollState().PollCountdown, 0) << "the poll is over at its first look";
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", busBefore);
    EXPECT_EQ(form->PageState().ImageCount, 0);
    // Hidden files are listed too, so a reason left behind under a dotted name would be noticed.
    // Only the request may remain.
    EXPECT_EQ(QDir(exchange.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromLatin1(host::RequestFileName)})
        << "each reason is taken as it is told";
}

// With no bridge beside the program there is nothing to wait for.
TEST_F(HostExchange, FetchWithoutItsBridgeSaysSoAtOnce)
{
    ASSERT_TRUE(QFile::remove(bridges.filePath(QLatin1String(GetBufferBridge))));
    form->SpeedButton11Click();
    // No look is taken in this test: the message comes from the command itself.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0] == HostSilent);
    EXPECT_FALSE(form->PollState().Timer1->isActive());
    EXPECT_EQ(WholeStatusText(*form), QStringLiteral("No picture from Brushwick: %1 could not be started")
                                          .arg(bridges.filePath(QLatin1String(GetBufferBridge))));
}

TEST_F(HostExchange, SecondFetchDeletesTheFileAgainAndStartsTheCountAnew)
{
    form->SpeedButton11Click();
    LookForFetch(3);
    // Arrives after the third look and is not read, so the second command finds a file to delete.
    Deliver();
    form->SpeedButton11Click();
    EXPECT_FALSE(QFile::exists(form->FileNames().ExchangeFile));
    EXPECT_EQ(BridgeRuns(2).size(), 2);
    EXPECT_EQ(form->PollState().PollCountdown, 10);
    EXPECT_TRUE(form->PollState().Timer1->isActive());
    // From 10, nine looks leave one, so there is no message. Had the count gone on from 7, it
    // would have come at the seventh.
    LookForFetch(9);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(HostExchange, ExchangeFileThatIsNoPicturePlacesNothing)
{
    form->SpeedButton11Click();
    BridgeRuns(1);
    DeliverNoPicture();
    LookForFetch();
    // Finding a file ends the poll even if it cannot be read, and no message about a silent host
    // follows.
    EXPECT_FALSE(form->PollState().Timer1->isActive());
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_TRUE(boxes.Shown().empty());
    Place();  // and the program carries on
    EXPECT_EQ(form->PageState().ImageCount, 1);
}

TEST_F(HostExchange, ReplaceKeepsPlaceAndWidthAndPasteBringsTheOldPictureBack)
{
    const int old = Place(60, 40);
    // A frame of 200 x 100 does not have the picture's proportions, so the height seen later must
    // come from the new picture.
    SetFrameOf(*form, form->PageState().SlotTable[old], QRect(40, 60, 200, 100));
    form->repClick();
    EXPECT_EQ(BridgeRuns(1), QStringList{RunOf(GetBufferBridge)});
    EXPECT_TRUE(form->PollState().Timer2->isActive());
    LookForReplace(2);
    EXPECT_EQ(form->PageState().ImageCount, 1);
    Deliver(300, 300);
    LookForReplace();
    EXPECT_FALSE(form->PollState().Timer2->isActive());
    ASSERT_EQ(form->PageState().ImageCount, 1);
    ASSERT_NE(form->PageState().CurrentImage, -1);
    // Place and width stay; the height is 200 / (300 / 300) = 200.
    EXPECT_EQ(form->PageState().SlotTable[form->PageState().CurrentImage].Frame->geometry(), QRect(40, 60, 200, 200));
    EXPECT_EQ(form->PageState().SlotTable[form->PageState().CurrentImage].Picture->Bitmap().size(), QSize(300, 300));
    // The replaced picture went to the clipboard, which is what the paste below relies on.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(60, 40));

    form->loadclipClick();
    WaitForJobs(*form);
    ASSERT_EQ(form->PageState().ImageCount, 2);
    // The paste lands 4 pixels right of and below 40, 60, so it does not hide the picture already
    // there.
    EXPECT_EQ(form->PageState().SlotTable[form->PageState().CurrentImage].Frame->geometry().topLeft(), QPoint(44, 64));
    EXPECT_EQ(form->PageState().SlotTable[form->PageState().CurrentImage].Picture->Bitmap().size(), QSize(60, 40));
}

// The current picture goes only once the new one has arrived whole: an
// answer that is no picture leaves it where and as it was.
TEST_F(HostExchange, RefusedReplaceKeepsThePicture)
{
    const int old = Place(60, 40);
    const QRect frame = form->PageState().SlotTable[old].Frame->geometry();
    form->repClick();
    BridgeRuns(1);
    DeliverNoPicture();
    LookForReplace();
    EXPECT_FALSE(form->PollState().Timer2->isActive());
    ASSERT_EQ(form->PageState().ImageCount, 1);
    // The slot, frame and bitmap are all checked, since a replacement that failed halfway could
    // have changed one of them alone.
    EXPECT_EQ(form->PageState().CurrentImage, old);
    EXPECT_EQ(form->PageState().SlotTable[old].Frame->geometry(), frame);
    EXPECT_EQ(form->PageState().SlotTable[old].Picture->Bitmap().size(), QSize(60, 40));
}

TEST_F(HostExchange, ReplaceWithNothingSelectedDoesNothing)
{
    Place();
    // A click on the empty page deselects, leaving the picture in place.
    form->Panel1Click();
    form->repClick();
    EXPECT_TRUE(BridgeRuns(0).isEmpty());
    EXPECT_FALSE(form->PollState().Timer2->isActive());
}

TEST_F(HostExchange, ReplaceStopsSilentlyWhenThePictureIsDeselectedBeforeTheAnswer)
{
    const int old = Place(60, 40);
    form->repClick();
    BridgeRuns(1);
    LookForReplace(2);
    form->Panel1Click();
    LookForReplace();
    EXPECT_FALSE(form->PollState().Timer2->isActive());
    // Two looks took the count from 10 to 8; the third finds nothing selected and stops before
    // counting.
    EXPECT_EQ(form->PollState().PollCountdown, 8) << "the stop does not count as a look";
    // The answer comes too late. The handler is then called by hand although its timer has
    // stopped, and even so it must not place or replace anything.
    Deliver();
    LookForReplace();
    EXPECT_EQ(form->PageState().ImageCount, 1);
    EXPECT_TRUE(form->PageState().SlotTable[old].InUse);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(HostExchange, ReplaceWithASilentHostLeavesThePictureAlone)
{
    const int old = Place(60, 40);
    const QRect frame = form->PageState().SlotTable[old].Frame->geometry();
    form->repClick();
    BridgeRuns(1);
    // Ten looks use up the count, with the same message as for a fetch.
    LookForReplace(10);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0] == HostSilent);
    EXPECT_FALSE(form->PollState().Timer2->isActive());
    EXPECT_EQ(form->PageState().CurrentImage, old);
    EXPECT_EQ(form->PageState().SlotTable[old].Frame->geometry(), frame);
}

TEST_F(HostExchange, SendWritesThePictureAndStartsTheBridgeOnlyOnOk)
{
    for (const platform::MessageAnswer answer : {platform::MessageAnswer::Cancel, platform::MessageAnswer::Ok}) {
        // Cleared each round, so that BridgeRuns counts only the runs of this answer.
        QFile::remove(LogPath());
        if (form->PageState().ImageCount == 0)
            Place(70, 30);
        // Queued before the command, since the question is answered as soon as it is shown.
        boxes.QueueAnswer(answer);
        form->send1Click();
        WaitForJobs(*form);
        ASSERT_FALSE(boxes.Shown().empty());
        const platform::MessageRequest asked = boxes.Shown().back();
        EXPECT_EQ(asked.text, QStringLiteral("Loading image into Brushwick.  Your current buffer will be overwritten."));
        EXPECT_EQ(asked.caption, QStringLiteral("Zolleta"));
        EXPECT_EQ(asked.icon, platform::MessageIcon::Warning);
        EXPECT_EQ(asked.buttons, platform::MessageButtons::OkCancel);

        // The file is written after Cancel as well; the answer decides only whether the bridge
        // starts.
        const QImage written(form->FileNames().ExchangeFile);
        EXPECT_EQ(written.size(), QSize(70, 30));
        // The size alone would also match a blank picture, so one pixel is compared with the
        // source.
        EXPECT_EQ(written.pixel(5, 5), orvimg_test::quadrantPicture(70, 30).pixel(5, 5));
        if (answer == platform::MessageAnswer::Ok)
            EXPECT_EQ(BridgeRuns(1), QStringList{RunOf(SetBufferBridge)});
        else
            EXPECT_TRUE(BridgeRuns(0).isEmpty()) << "Cancel starts nothing";
    }
}

TEST_F(HostExchange, SendWithNothingSelectedAsksNothing)
{
    form->send1Click();
    WaitForJobs(*form);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(QFile::exists(form->FileNames().ExchangeFile));
}

TEST_F(HostExchange, SendThatCannotWriteTheFileSaysSoAndSendsNothing)
{
    Place();
    // Changed after placing, so that writing the exchange file is the only step that fails.
    form->UseExchangeFolder(QStringLiteral("/nonexistent-zolleta-folder/"));
    form->send1Click();
    WaitForJobs(*form);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The one box is the error, so the question about overwriting the buffer was not asked.
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(BridgeRuns(0).isEmpty());
}

TEST_F(HostExchange, FetchStillPollingPlacesWhatSendWrote)
{
    Place(70, 30);
    form->SpeedButton11Click();
    BridgeRuns(1);
    LookForFetch(2);
    // Cancel keeps the sending bridge from starting, but the file has been written by then.
    boxes.QueueAnswer(platform::MessageAnswer::Cancel);
    form->send1Click();
    WaitForJobs(*form);
    LookForFetch();
    // The next look cannot tell who wrote the file, so the sent picture comes back as a second
    // one.
    ASSERT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(form->PageState().SlotTable[form->PageState().CurrentImage].Picture->Bitmap().size(), QSize(70, 30));
}

}  // namespace
