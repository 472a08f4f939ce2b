// The printer's state in plain words: the rules that turn the print
// system's keywords and supply levels into the status line's text, and a
// real print queue paused, and one whose backend reports its ink, seen by
// the window and by the print command.
#include "app/PrinterStateWatch.h"
#include "output/PrinterStatus.h"
#include "app/Unit1.h"
#include "cups_server.h"
#include "job_waiting.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialogs.h"
#include "platform/Printer.h"
#include "private_environment.h"
#include "tests/support/PlatformDoubles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

using platform::PrinterMarker;
using platform::PrinterState;
using platform::QueueState;

// Builds a supply for the tables below. Unless a row says otherwise it is an ink cartridge that
// counts as low from 10 on; its colour is left invalid, since the texts checked here do not depend
// on it.
PrinterMarker Ink(const char* name, int level, int low = 10, const char* type = "ink-cartridge")
{
    return PrinterMarker{QString::fromLatin1(name), QString::fromLatin1(type), QColor(), level, low};
}

// The hindrance comes first in the text and the supply after it, joined by a comma: a paused queue
// with cyan at 4 gives "Printer paused, Cyan ink low".
TEST(PrinterStatus, TellsWhatKeepsThePrinterFromPrintingThenWhatRunsLow)
{
    // The low level itself counts as low: 25 with a low level of 25 gives "Magenta ink low". Level
    // 0 reads as empty, and -1 means the level is not known and gives no text. A waste box at 2
    // stays silent although 2 is below 10, because its type is judged differently from ink. The
    // general "Ink or toner low" appears when a keyword tells of a low supply and no marker names
    // one.
    const struct {
        const char* what;
        PrinterState state;
        const char* text;
        // True for rows in which the printer cannot go on: paused, stopped, offline or out of
        // paper. A supply that is low, or even empty, leaves it false when nothing else is wrong.
        bool needsAction;
    } rows[] = {
        {"idle", {QueueState::Idle, {}, true, {Ink("Cyan ink", 50)}}, "", false},
        {"printing", {QueueState::Processing, {}, true, {}}, "", false},
        {"paused", {QueueState::Stopped, {"paused"}, true, {}}, "Printer paused", true},
        {"stopped by an error", {QueueState::Stopped, {"other"}, true, {}}, "Printer stopped", true},
        {"offline", {QueueState::Idle, {"offline-report"}, true, {}}, "Printer offline", true},
        {"out of paper", {QueueState::Processing, {"media-empty-error"}, true, {}}, "Out of paper", true},
        {"ink low by level",
         {QueueState::Idle, {"marker-supply-low-warning"}, true, {Ink("Cyan ink", 4), Ink("Black ink", 80)}},
         "Cyan ink low",
         false},
        {"at its own low level", {QueueState::Idle, {}, true, {Ink("Magenta ink", 25, 25)}}, "Magenta ink low", false},
        {"empty", {QueueState::Idle, {}, true, {Ink("Yellow ink", 0)}}, "Yellow ink empty", false},
        {"a full waste box is not low", {QueueState::Idle, {}, true, {Ink("Waste", 2, 10, "waste-ink")}}, "", false},
        {"unknown level", {QueueState::Idle, {}, true, {Ink("Cyan ink", -1)}}, "", false},
        {"low with no levels", {QueueState::Idle, {"toner-low-report"}, true, {}}, "Ink or toner low", false},
        {"a keyword that only begins alike", {QueueState::Idle, {"offline-ish"}, true, {}}, "", false},
        {"paused and low",
         {QueueState::Stopped, {"paused", "marker-supply-low-warning"}, true, {Ink("Cyan ink", 4)}},
         "Printer paused, Cyan ink low",
         true},
    };
    for (const auto& row : rows) {
        // The row's name goes into the failure message, since the rows share these two checks.
        EXPECT_EQ(DescribePrinterState(row.state), QString::fromLatin1(row.text)) << row.what;
        EXPECT_EQ(StateNeedsAction(row.state), row.needsAction) << row.what;
    }
}

TEST(PrinterStatus, AsksBeforePrintingOnlyOnAQueueThatHoldsItsJobs)
{
    // An empty question means that printing goes ahead unasked. A low supply on a working queue is
    // no reason to ask.
    EXPECT_TRUE(QuestionBeforePrinting("Photo", {QueueState::Idle, {}, true, {}}).isEmpty());
    EXPECT_TRUE(QuestionBeforePrinting("Photo", {QueueState::Processing, {"marker-supply-low"}, true, {}}).isEmpty());
    EXPECT_TRUE(QuestionBeforePrinting("Photo", {QueueState::Stopped, {"paused"}, true, {}})
                    .startsWith(QStringLiteral("The printer \"Photo\" is paused")));
    // With no reason given, the stopped state alone must still bring the question, worded as
    // stopped and not as paused.
    EXPECT_TRUE(QuestionBeforePrinting("Photo", {QueueState::Stopped, {}, true, {}}).contains(QStringLiteral("stopped")));
}

TEST(PrinterStatus, ReadsTheSupplyListsAsThePrintSystemEscapesThem)
{
    // The doubled backslashes are single ones in the text itself. An escaped space or comma
    // belongs to the name, so the first list holds two names and not three. The last list is
    // shorter than the others on purpose.
    const QList<PrinterMarker> markers = platform::MarkersFromLists(
        QStringLiteral("Cyan\\ ink,Tri\\,colour"), QStringLiteral("ink-cartridge,ink-cartridge"),
        QStringLiteral("#00FFFF,#00FFFF#FF00FF#FFFF00"), QStringLiteral("4,x"), QStringLiteral("10"));
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[0].name, QStringLiteral("Cyan ink"));
    EXPECT_EQ(markers[0].colour, QColor(0, 255, 255));
    EXPECT_EQ(markers[0].level, 4);
    EXPECT_EQ(markers[0].lowLevel, 10);
    EXPECT_EQ(markers[1].name, QStringLiteral("Tri,colour"));
    // A supply of several colours, written as one run of # values, takes the first of them:
    // #00FFFF out of three.
    EXPECT_EQ(markers[1].colour, QColor(0, 255, 255));
    // The level "x" is no number and the list of low levels has no second entry; both come out as
    // -1, the value for unknown, and not as 0, which would read as empty.
    EXPECT_EQ(markers[1].level, -1);
    EXPECT_EQ(markers[1].lowLevel, -1);
}

// One server serves the whole suite, because it is started and stopped once and not for each test.
// The outcome of the start is kept beside it, so that SetUp can report it in every test.
CupsServer server;
QString startError;

int JobsOn(const QString& queue)
{
    // The 0 asks for the jobs of all users, and the active ones include those still waiting, so a
    // page held by a paused queue is counted. The list is allocated by CUPS and has to be given
    // back with its own count.
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

class PrinterStateOnQueues : public ::testing::Test {
public:
    static void SetUpTestSuite() { startError = server.Start(); }
    static void TearDownTestSuite() { server.Stop(); }

protected:
    void SetUp() override
    {
        // The skip is looked at before the error, because the same text carries the reason for
        // both. Without a skip, any text in it is a failure.
        if (server.skipped)
            GTEST_SKIP() << "skipped: " << startError.toStdString();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        photo = server.Value("PHOTO_PRINTER");
        ink = server.Value("INK_PRINTER");
        ASSERT_FALSE(ink.isEmpty());
        // The private environment has to stand before the form is built and to outlast it, so that
        // the form lives wholly inside it. TearDown takes them down in the opposite order.
        environment = std::make_unique<PrivateEnvironment>();
        form = std::make_unique<TForm1>();
        // Wide enough for the whole state beside the printer's name.
        form->show();
        form->resize(900, 700);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there is no form yet.
        if (form)
            form->close();
        form.reset();
        environment.reset();
        // The current printer outlives the test, so the queue selected here is let go; otherwise
        // the next test would begin with it.
        platform::CurrentPrinter().SetPrinterIndex(-1);
    }

    // Selects the queue as the printer setup would.
    void Select(const QString& queue)
    {
        platform::Printer& printer = platform::CurrentPrinter();
        // A queue the system does not list gives -1 and stops here, since -1 would otherwise
        // select the default printer and the test would watch the wrong queue.
        const qsizetype index = printer.Printers().indexOf(queue);
        ASSERT_GE(index, 0) << queue.toStdString();
        printer.SetPrinterIndex(static_cast<int>(index));
        form->SyncPrinterName();
    }

    // The status line's printer text once the watch has told what it asked.
    QString ShownState(const QString& expected)
    {
        // Asks again in rounds of at most half a second until the label shows the expected text or
        // 20 seconds are over. A change told before the spy is in place costs only the wait, as
        // the loop reads the label anew. The text last seen is returned, so that a failed
        // comparison shows what stood there.
        QDeadlineTimer deadline(20000);
        while (form->PrinterStateLabel->text() != expected && !deadline.hasExpired()) {
            form->PrinterWatch->Refresh();
            QSignalSpy changed(form->PrinterWatch, &PrinterStateWatch::Changed);
            changed.wait(500);
        }
        return form->PrinterStateLabel->text();
    }

    std::unique_ptr<PrivateEnvironment> environment;
    std::unique_ptr<TForm1> form;
    QString photo;
    QString ink;
};

TEST_F(PrinterStateOnQueues, APausedQueueIsShownAndAskedAboutBeforeThePageIsSent)
{
    // cupsdisable stops the queue from printing but lets it go on accepting jobs, which is why a
    // page can be counted in it later.
    ASSERT_TRUE(RunCups(QStringLiteral("cupsdisable"), {photo}));
    const PrinterState state = platform::ReadPrinterState(photo);
    EXPECT_EQ(state.state, QueueState::Stopped);
    EXPECT_TRUE(state.reasons.contains(QStringLiteral("paused")));

    Select(photo);
    EXPECT_EQ(ShownState(QStringLiteral("Printer paused")), QStringLiteral("Printer paused"));
    EXPECT_FALSE(form->PrinterStateLabel->isHidden());

    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedPrintDialogs dialogs;
    // Sends the page to the paused queue instead of a file: the file name is cleared and the
    // native format set before the queue is named. The answer is used twice, for No and for Yes.
    const auto onPhoto = platform::ScriptedPrintAnswer{true, [this](QPrinter* printer) {
                                                           printer->setOutputFileName(QString());
                                                           printer->setOutputFormat(QPrinter::NativeFormat);
                                                           printer->setPrinterName(photo);
                                                       }};
    // The counts below are taken relative to this one, so jobs already in the queue do no harm.
    const int before = JobsOn(photo);
    // No: nothing goes to the queue.
    dialogs.QueueAnswer(onPhoto);
    boxes.QueueAnswer(platform::MessageAnswer::No);
    form->SpeedButton2Click();
    WaitForJobs(*form);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("is paused")));
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(JobsOn(photo), before);
    // Yes: the page waits in the queue.
    dialogs.QueueAnswer(onPhoto);
    boxes.QueueAnswer(platform::MessageAnswer::Yes);
    form->SpeedButton2Click();
    WaitForJobs(*form);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(JobsOn(photo), before + 1);

    // Resumed, the status line clears and printing asks nothing.
    ASSERT_TRUE(RunCups(QStringLiteral("cupsenable"), {photo}));
    // The label is hidden once it has nothing to tell, not merely left blank.
    EXPECT_EQ(ShownState(QString()), QString());
    EXPECT_TRUE(form->PrinterStateLabel->isHidden());
}

TEST_F(PrinterStateOnQueues, ASupplyTheBackendReportsLowIsShown)
{
    // The backend tells of its ink while it prints a job.
    QTemporaryFile text;
    ASSERT_TRUE(text.open());
    text.write("A page to wake the printer.\n");
    // lp is a process of its own and opens the file by name, so the text must have left this
    // program's buffer.
    text.flush();
    ASSERT_TRUE(RunCups(QStringLiteral("lp"), {QStringLiteral("-d"), ink, text.fileName()}));
    Select(ink);
    EXPECT_EQ(ShownState(QStringLiteral("Cyan ink low")), QStringLiteral("Cyan ink low"));
    // The label says only that the ink is low; the level itself stands in the tool tip.
    EXPECT_TRUE(form->PrinterStateLabel->toolTip().contains(QStringLiteral("Cyan ink: 4%")));
    // In a narrow window the state gives way to the printer's name.
    form->Label6->setText(QStringLiteral("A name long enough to take the line"));
    form->FitPrinterState();
    // The name's label is fixed at its text's width plus 80 pixels, which leaves the state too
    // little room. The events are then processed so that the new layout reaches the state's label.
    form->Label6->setFixedWidth(form->Label6->fontMetrics().horizontalAdvance(form->Label6->text()) + 80);
    QApplication::processEvents();
    // U+2026 is the ellipsis: the state is shortened, not dropped.
    EXPECT_TRUE(form->PrinterStateLabel->text().endsWith(QChar(0x2026))) << form->PrinterStateLabel->text().toStdString();

    // Another printer has its own state.
    Select(server.Value("PRINTER"));
    // Waits until the label is empty, since the ink queue's text may still stand there just after
    // the change.
    EXPECT_EQ(ShownState(QString()), QString());
}

}  // namespace
