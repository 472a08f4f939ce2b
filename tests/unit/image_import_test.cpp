// Pictures brought in from files and from the scanner: the open dialog's
// file types, the file-open command, and scans from SANE's test backend.
#include "orvimg/orvimg.h"
#include "page/BatchLayout.h"
#include "platform/DialogFilter.h"
#include "platform/FileDialogs.h"
#include "platform/FilePaths.h"
#include "platform/MessageBox.h"
#include "sources/ImageImport.h"
#include "tests/unit/slot_test_support.h"
#include "tests/support/PlatformDoubles.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

using namespace slot_test;

namespace {

// Registered while statics are initialised, because GoogleTest must know an environment before the
// tests start running. GoogleTest owns the object and deletes it.
const auto* const scannerConfiguration = ::testing::AddGlobalTestEnvironment(new ScannerConfiguration);

// Entry 0 stands for all the types together and has an empty extension, so its description gets no
// extension in brackets.
const std::vector<PictureFormat> TwoFormats = {
    {"All pictures", "", "*.jpg;*.jpeg;*.png"},
    {"JPEG image", "jpg", "*.jpg;*.jpeg"},
    {"PNG image", "png", "*.png"},
};

TEST(OpenDialogFilter, ListsEntryZeroThenEachEntryWithItsExtensionThenAllFiles)
{
    EXPECT_EQ(OpenDialogFilterText(TwoFormats),
              QStringLiteral("All pictures|*.jpg;*.jpeg;*.png|"
                             "JPEG image (jpg)|*.jpg;*.jpeg|"
                             "PNG image (png)|*.png|"
                             "All Files|*.*"));
    EXPECT_EQ(OpenDialogFilterText({TwoFormats.front()}),
              QStringLiteral("All pictures|*.jpg;*.jpeg;*.png|All Files|*.*"));
}

TEST(OpenDialogFilter, TheDialogGetsTheSameTypesInQtsForm)
{
    // Each description and pattern pair becomes one Qt entry, with spaces for the semicolons. The
    // catch-all *.* turns into *, since Qt would match *.* only against names that contain a dot.
    EXPECT_EQ(platform::QtDialogFilter(OpenDialogFilterText(TwoFormats)),
              QStringLiteral("All pictures (*.jpg *.jpeg *.png);;"
                             "JPEG image (jpg) (*.jpg *.jpeg);;"
                             "PNG image (png) (*.png);;"
                             "All Files (*)"));
    // A type without patterns cannot be offered; a lone description neither.
    EXPECT_EQ(platform::QtDialogFilter(QStringLiteral("Nothing||Bitmaps| *.bmp ; *.dib |Dangling")),
              QStringLiteral("Bitmaps (*.bmp *.dib)"));
    EXPECT_EQ(platform::QtDialogFilter(QString()), QString());
}

TEST(OpenDialogFilter, TheFolderOfAChosenFileKeepsItsLastSeparator)
{
    // The separator stays with the folder, so folder and name can be joined again as they are, and
    // a file in the root gives "/" rather than an empty path. A bare name has no folder at all.
    EXPECT_EQ(SplitFileName(QStringLiteral("/home/ann/Pictures/photo.jpg")).path, QStringLiteral("/home/ann/Pictures/"));
    EXPECT_EQ(SplitFileName(QStringLiteral("/photo.jpg")).path, QStringLiteral("/"));
    EXPECT_EQ(SplitFileName(QStringLiteral("photo.jpg")).path, QString());
}

// Answers the open dialog from a script and notes whether the main window
// was still kept on top while the dialog was up.
class WatchedFileDialogs : public platform::ScriptedFileDialogs {
public:
    // The window is only borrowed and has to outlive this object.
    explicit WatchedFileDialogs(QWidget* window) : window_(window) {}
    QStringList Choose(QWidget* owner, const platform::FileDialogRequest& request) override
    {
        // Noted before the scripted answer is given, so it is the window's state at the moment the
        // dialog would open. One entry is added per call.
        onTopWhileShown.push_back(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        return ScriptedFileDialogs::Choose(owner, request);
    }
    std::vector<bool> onTopWhileShown;

private:
    QWidget* window_;
};

bool OnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

using OpenCommand = FormTest;

TEST_F(OpenCommand, AChosenFileIsPlacedAndItsFolderRemembered)
{
    const QString photo = SavePicture(Path(QStringLiteral("photo.jpg")), 600, 400, "JPEG");
    // DialogState is copied here, so the change reaches the form only through RememberDialogs.
    TForm1::DialogMemory folders = form->DialogState();
    folders.OpenDialogFolder = QStringLiteral("/somewhere/else/");
    form->RememberDialogs(folders);
    WatchedFileDialogs dialogs(form.get());
    dialogs.QueueAnswer(photo);

    form->SpeedButton1Click();
    // The picture is placed by jobs that may still be running when the click returns; the page is
    // checked only after they are done.
    WaitForJobs(*form);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const platform::FileDialogRequest& request = dialogs.Shown().front();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.folder, QStringLiteral("/somewhere/else/"));
    // The library's types, with entry 0 first and every file last.
    const QStringList types = request.filter.split(QStringLiteral(";;"));
    // The two extra entries are entry 0 and All Files.
    EXPECT_EQ(types.size(), _FormatTotal() + 2);
    EXPECT_TRUE(types.first().contains(QStringLiteral("*.jpg"))) << types.first().toStdString();
    EXPECT_EQ(types.last(), QStringLiteral("All Files (*)"));

    // The list holds a single false: one dialog, and the window not kept on top while it was up.
    // The next line checks that the flag came back.
    EXPECT_EQ(dialogs.onTopWhileShown, std::vector<bool>{false});
    EXPECT_TRUE(OnTop(form.get()));
    EXPECT_EQ(form->PageState().ImageCount, 1);
    // The longer side becomes 150 and the other follows: 400 * 150 / 600 = 100.
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(30, 30, 150, 100));
    EXPECT_EQ(form->DialogState().OpenDialogFolder, folder.path() + QLatin1Char('/'));

    // The next dialog opens where the last file was found.
    form->SpeedButton1Click();
    WaitForJobs(*form);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown().back().folder, folder.path() + QLatin1Char('/'));
}

TEST_F(OpenCommand, SeveralChosenFilesAreLaidOutAcrossThePageAndTheRefusedListedOnce)
{
    // The name ends in .jpg but the content is text, so the refusal must come from reading the
    // file and not from its extension.
    ASSERT_TRUE(orvimg_test::writeFile(Path(QStringLiteral("notes.jpg")), "shopping list"));
    QStringList chosen;
    // Even pictures are 600 x 400 and odd ones 400 x 400, so the proportions checked below reveal
    // a picture that landed out of order.
    for (int index = 0; index < 5; ++index)
        chosen << SavePicture(Path(QStringLiteral("photo-%1.png").arg(index)), index % 2 ? 400 : 600, 400);
    chosen.insert(2, Path(QStringLiteral("notes.jpg")));
    // This file is never created. The order is now photo-0, photo-1, notes, photo-2, gone,
    // photo-3, photo-4, with a refused file both times between good ones.
    chosen.insert(4, Path(QStringLiteral("gone.png")));
    WatchedFileDialogs dialogs(form.get());
    dialogs.QueueAnswers(chosen);

    form->SpeedButton1Click();
    WaitForJobs(*form);

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown().front().several);
    // Seven asked for, five placed: in the order chosen, each in a cell of
    // a grid for seven, the refused ones leaving no gap.
    ASSERT_EQ(form->PageState().ImageCount, 5);
    const QSize page = form->Panel1->size();
    // The grid is made for the seven files asked for, not for the five that are placed, so two
    // cells stay empty at the end.
    const BatchGrid grid = BatchGridFor(7, page);
    for (int index = 0; index < 5; ++index) {
        const QRect frame = form->PageState().SlotTable[index].Frame->geometry();
        // Cells are counted by placed pictures: photo-2 is fourth in the dialog's answer but
        // belongs in cell 2, because notes.jpg takes no cell.
        EXPECT_TRUE(BatchCell(grid, page, index).contains(frame)) << "picture " << index;
        // Frames have whole-pixel sides, so the proportion is only approximately kept.
        EXPECT_NEAR(double(frame.width()) / frame.height(), index % 2 ? 1.0 : 1.5, 0.02) << "picture " << index;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u) << "one message for the whole batch";
    const QString text = boxes.Shown().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 of the 7 pictures could not be placed:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("notes.jpg not placed: not a picture"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("gone.png not placed: no such file"))) << text.toStdString();
    EXPECT_EQ(form->DialogState().OpenDialogFolder, folder.path() + QLatin1Char('/'));
}

TEST_F(OpenCommand, CancelChangesNothing)
{
    TForm1::DialogMemory folders = form->DialogState();
    folders.OpenDialogFolder = QStringLiteral("/somewhere/else/");
    form->RememberDialogs(folders);
    WatchedFileDialogs dialogs(form.get());
    // No value at all stands for Cancel, as distinct from a chosen path.
    dialogs.QueueAnswer(std::nullopt);

    form->SpeedButton1Click();
    WaitForJobs(*form);

    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_EQ(form->DialogState().OpenDialogFolder, QStringLiteral("/somewhere/else/"));
    EXPECT_TRUE(OnTop(form.get())) << "back on top after Cancel too";
}

TEST_F(OpenCommand, AFileThatIsNoPicturePlacesNothingButItsFolderIsKept)
{
    ASSERT_TRUE(orvimg_test::writeFile(Path(QStringLiteral("notes.jpg")), "shopping list"));
    WatchedFileDialogs dialogs(form.get());
    dialogs.QueueAnswer(Path(QStringLiteral("notes.jpg")));

    form->SpeedButton1Click();
    WaitForJobs(*form);

    EXPECT_EQ(form->PageState().ImageCount, 0);
    EXPECT_EQ(form->DialogState().OpenDialogFolder, folder.path() + QLatin1Char('/'));
    // A single refused file brings up no message box, unlike a batch with refusals.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(OpenCommand, AFullPageRefusesBeforeAnyDialog)
{
    for (int i = 0; i < SlotCount; ++i)
        Place(20, 10);
    ASSERT_EQ(form->PageState().ImageCount, SlotCount);
    WatchedFileDialogs dialogs(form.get());
    // The refused click must leave this answer in the queue; the second click, after a slot is
    // freed, uses it.
    dialogs.QueueAnswer(Path(QStringLiteral("place-20x10.png")));

    form->SpeedButton1Click();
    WaitForJobs(*form);

    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(form->PageState().ImageCount, SlotCount);

    // One picture removed, the dialog opens again.
    form->FreeSlot(5);
    // Slot 5 is the only free one, so the new picture has to land there and fill the page again.
    form->SpeedButton1Click();
    WaitForJobs(*form);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(form->PageState().ImageCount, SlotCount);
    EXPECT_EQ(form->PageState().SlotTable[5].InUse, 1);
}

// Scans through SANE's "test" backend, which offers two virtual scanners.
class ScanCommands : public FormTest {
protected:
    // SANE reads its configuration from the folder named by SANE_CONFIG_DIR, so writing files
    // there decides which scanners a test sees.
    static QString ConfigurationFile(const char* name)
    {
        return QDir(qEnvironmentVariable("SANE_CONFIG_DIR")).filePath(QString::fromLatin1(name));
    }

    // dll.conf lists the backends SANE loads and test.conf sets up the test backend; extra
    // settings go after the common ones. A failed assertion in here leaves only this helper, not
    // the calling test.
    static void OfferTestScanners(const QByteArray& extraSettings = {})
    {
        ASSERT_TRUE(orvimg_test::writeFile(ConfigurationFile("dll.conf"), "test\n"));
        ASSERT_TRUE(orvimg_test::writeFile(ConfigurationFile("test.conf"),
                                           "number_of_devices 2\n"
                                           "test-picture \"Color pattern\"\n" +
                                               extraSettings));
    }

    // With no backend listed, SANE finds no device and the scan has to fail.
    static void OfferNoScanner() { ASSERT_TRUE(orvimg_test::writeFile(ConfigurationFile("dll.conf"), "")); }
};

TEST_F(ScanCommands, AScannedPageIsPlaced)
{
    OfferTestScanners();
    form->Acquireimage1Click();
    WaitForJobs(*form);

    ASSERT_EQ(form->PageState().ImageCount, 1);
    // The test scanner's default area, 80 x 100 mm, at 300 dpi.
    EXPECT_EQ(form->PageState().SlotTable[0].Picture->Bitmap().size(), QSize(944, 1181));
    // The frame is reduced from the 944 x 1181 scan: 944 * 150 / 1181 is 119.9, truncated to 119.
    EXPECT_EQ(form->PageState().SlotTable[0].Frame->geometry(), QRect(30, 30, 119, 150));
    EXPECT_EQ(form->PageState().CurrentImage, 0);
    EXPECT_TRUE(OnTop(form.get()));
}

TEST_F(ScanCommands, AFailedOrCancelledScanPlacesNothing)
{
    // An earlier picture may have left its bitmap in the scratch file; a
    // scan that brings nothing must not place that one again.
    Place(60, 40);
    slot_test::SavePicture(form->FileNames().ScratchFile, 60, 40, "BMP");

    OfferNoScanner();
    // Starts as true so that the check below also fails if the handler never ran.
    bool onTopDuringScan = true;
    {
        // The click can wait inside a modal dialog, so the answer has to be set up before it. The
        // block ends this answerer before the cancelled scan installs its own.
        orvimg_test::DialogAnswerer answerer([&](QWidget* dialog) {
            onTopDuringScan = OnTop(form.get());
            dialog->close();
        });
        form->Acquireimage1Click();
        WaitForJobs(*form);
        EXPECT_EQ(answerer.seenDialog(), QStringLiteral("QMessageBox"));
    }
    EXPECT_FALSE(onTopDuringScan);
    EXPECT_TRUE(OnTop(form.get()));
    EXPECT_EQ(form->PageState().ImageCount, 1);

    // A slow scan, cancelled halfway.
    Place(60, 40);
    // The read delay keeps the scan going long enough for the cancel click to arrive while it
    // runs.
    OfferTestScanners("read-delay true\nread-delay-duration 100000\n");
    {
        // The first button found in the progress dialog is its cancel button. The click comes 100
        // ms later, when the scan is under way, and is dropped if the button has been destroyed by
        // then.
        orvimg_test::DialogAnswerer answerer([](QWidget* dialog) {
            if (auto* cancel = dialog->findChild<QPushButton*>())
                QTimer::singleShot(100, cancel, &QPushButton::click);
        });
        form->Acquireimage1Click();
        WaitForJobs(*form);
        EXPECT_EQ(answerer.seenDialog(), QStringLiteral("QProgressDialog"));
    }
    // Both pictures come from Place; neither scan added one, and the second picture, index 1, is
    // still the current one.
    EXPECT_EQ(form->PageState().ImageCount, 2);
    EXPECT_EQ(form->PageState().CurrentImage, 1);
    EXPECT_TRUE(OnTop(form.get()));
}

TEST_F(ScanCommands, TheChosenScannerServesTheNextScan)
{
    OfferTestScanners();
    bool onTopWhileChoosing = true;
    {
        // Picks row 1, the second of the two test scanners, and accepts the dialog so that the
        // command can return. A failed assertion in here leaves only the handler.
        orvimg_test::DialogAnswerer choose([&](QWidget* dialog) {
            onTopWhileChoosing = OnTop(form.get());
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            list->setCurrentRow(1);
            static_cast<QDialog*>(dialog)->accept();
        });
        form->SelectTwainsource1Click();
        EXPECT_EQ(choose.seenDialog().isEmpty(), false);
    }
    EXPECT_FALSE(onTopWhileChoosing);
    EXPECT_TRUE(OnTop(form.get()));
    // Choosing a scanner must not start a scan by itself.
    EXPECT_EQ(form->PageState().ImageCount, 0);

    form->Acquireimage1Click();
    WaitForJobs(*form);
    EXPECT_EQ(form->PageState().ImageCount, 1);
}

}  // namespace
