// Saving and opening layout files: what goes in comes back, pictures are
// found again after a move, and a bad or hostile file opens nothing.
#include "layouts/LayoutFile.h"
#include "page/PaperFrame.h"
#include "layouts/LayoutJson.h"
#include "control_test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// The ASSERT macros need a function that returns void, and they leave only this helper: after a
// failed write the calling test goes on, already marked as failed.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look
// alike; tests that must tell them apart also compare the folder's entries.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The caller's seed makes the filled words the same on every run, so a failure can be repeated.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Hidden files are included so that a leftover temporary file shows up whatever its name, and the
// order by name lets the result be compared with a fixed list.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An archive with exactly these members, made without the program's
// writer; they are stored as they are, so that a test can find them.
using Members = std::map<QByteArray, QByteArray>;
void WriteZip(const QString& path, const Members& members)
{
    int error = 0;
    // Truncating makes the archive start out empty even where a file of this name exists, so no
    // older member can remain in it.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : members) {
        // The final 0 tells libzip not to free the buffer. It does not copy the bytes either and
        // reads them when the archive is closed, so members has to live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    }
    // The archive is written to disk here; a failure to write shows up in this result and not in
    // the calls above.
    ASSERT_EQ(zip_close(archive), 0);
}

// Replaces the first occurrence of before in the file at path by after.
void PatchFile(const QString& path, const QByteArray& before, const QByteArray& after)
{
    // The callers pass an after as long as before. A ZIP archive records the offsets of its
    // members, so a change of length would damage more than the bytes meant.
    QByteArray bytes = ReadBytes(path);
    const qsizetype at = bytes.indexOf(before);
    ASSERT_GE(at, 0);
    WriteBytes(path, bytes.replace(at, before.size(), after));
}

// A picture that the layout refers to by its path. carriedFile stays empty, which is how the round
// trip test below tells the two kinds apart.
LayoutPicture FilePicture(int slot, QRectF paperInches, const QString& path)
{
    LayoutPicture picture;
    picture.slot = slot;
    picture.paper = PaperFromInches(paperInches);
    picture.absolutePath = path;
    return picture;
}

// A picture whose bytes travel inside the layout file. The absolute path stays empty, and file is
// where the writer takes the bytes from.
LayoutPicture CarriedPicture(int slot, QRectF paperInches, int quarterTurns, const QString& file)
{
    LayoutPicture picture;
    picture.slot = slot;
    picture.paper = PaperFromInches(paperInches);
    picture.quarterTurns = quarterTurns;
    picture.carriedFile = file;
    return picture;
}

TEST(LayoutFile, RoundTripKeepsSettingsPlacesAndCarriedBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("photos")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("extract")));
    const QString filePicture = folder.filePath(QStringLiteral("photos/file.bmp"));
    // Two bytes are enough here, since this picture is expected back as a path and its content is
    // not compared.
    WriteBytes(filePicture, "BM");
    // Larger than one unpacking chunk, and one that is empty.
    const QByteArray largeBytes = RandomBytes(2'500'003, 7);
    WriteBytes(folder.filePath(QStringLiteral("large.bmp")), largeBytes);
    WriteBytes(folder.filePath(QStringLiteral("empty.bmp")), {});

    Layout layout;
    layout.unit = DisplayUnit::Millimetres;
    layout.grid = true;
    layout.orientation = PaperOrientation::Landscape;
    // The slots are given as 40, 3, 63 so that the ascending order expected later cannot come from
    // the order written here. Values such as 0.1 + 0.2 and 1.0 / 3 have no short decimal form and
    // come back equal only if the file keeps all their digits.
    layout.pictures = {
        CarriedPicture(40, {0.1 + 0.2, 1.0 / 3, 7.25, 1e-9}, 2, folder.filePath(QStringLiteral("large.bmp"))),
        FilePicture(3, {-0.5, 2, 0, 4.75}, filePicture),
        CarriedPicture(63, {9.5, 11, 0.125, 3}, 3, folder.filePath(QStringLiteral("empty.bmp"))),
    };
    // The first shows a part of itself, with its name under it; the part's
    // fractions come back to the last bit.
    layout.pictures[0].view = PictureView{QRectF(0.1 + 0.2, 1.0 / 3, 0.7 - 0.1 - 0.2, 2.0 / 3), true};
    layout.pictures[1].view.caption = true;
    // Saving over an older layout replaces it.
    const QString path = folder.filePath(QStringLiteral("album.zolleta"));
    // An empty layout is saved first, so the second save has to replace an existing file.
    ASSERT_EQ(WriteLayoutFile(path, Layout{}), QString());
    ASSERT_EQ(WriteLayoutFile(path, layout), QString());
    // The listing is the whole folder, so it also shows that neither of the two saves left a
    // temporary file behind.
    EXPECT_EQ(Entries(folder.path()),
              (QStringList{"album.zolleta", "empty.bmp", "extract", "large.bmp", "photos"}));

    const QString extractFolder = folder.filePath(QStringLiteral("extract"));
    const LayoutReading reading = ReadLayoutFile(path, extractFolder);
    ASSERT_TRUE(reading.layout) << reading.error.toStdString();
    EXPECT_EQ(reading.failure, LayoutFailure::None);
    const Layout& read = *reading.layout;
    EXPECT_EQ(read.unit, DisplayUnit::Millimetres);
    EXPECT_TRUE(read.grid);
    EXPECT_EQ(read.orientation, PaperOrientation::Landscape);
    ASSERT_EQ(read.pictures.size(), 3u);

    const std::map<int, QByteArray> carriedBytes{{40, largeBytes}, {63, {}}};
    // The originals are looked up by slot, because the pictures come back in slot order and not in
    // the order they were written.
    const std::map<int, const LayoutPicture*> written{
        {40, &layout.pictures[0]}, {3, &layout.pictures[1]}, {63, &layout.pictures[2]}};
    int previousSlot = -1;
    for (const LayoutPicture& picture : read.pictures) {
        SCOPED_TRACE(picture.slot);
        ASSERT_TRUE(written.contains(picture.slot));
        EXPECT_GT(picture.slot, previousSlot) << "pictures come in slot order";
        previousSlot = picture.slot;
        const LayoutPicture& original = *written.at(picture.slot);
        EXPECT_EQ(picture.paper, original.paper);
        EXPECT_EQ(picture.quarterTurns, original.quarterTurns);
        EXPECT_EQ(picture.view.caption, original.view.caption);
        // The part is compared number by number because QRectF's own comparison is fuzzy and would
        // let a lost last bit pass.
        EXPECT_EQ(picture.view.crop.x(), original.view.crop.x());
        EXPECT_EQ(picture.view.crop.y(), original.view.crop.y());
        EXPECT_EQ(picture.view.crop.width(), original.view.crop.width());
        EXPECT_EQ(picture.view.crop.height(), original.view.crop.height());
        if (original.carriedFile.isEmpty()) {
            EXPECT_EQ(picture.absolutePath, filePicture);
            // The relative path is counted from the folder that holds the layout file, so it still
            // fits when both are moved together.
            EXPECT_EQ(picture.relativePath, QStringLiteral("photos/file.bmp"));
            EXPECT_TRUE(picture.carriedFile.isEmpty());
        } else {
            EXPECT_TRUE(picture.absolutePath.isEmpty());
            // The carried picture must lie directly in the extraction folder; its file name is
            // left open.
            EXPECT_EQ(QFileInfo(picture.carriedFile).absolutePath(), QFileInfo(extractFolder).absoluteFilePath());
            EXPECT_EQ(ReadBytes(picture.carriedFile), carriedBytes.at(picture.slot));
            EXPECT_EQ(LocatePicture(picture, folder.path()), picture.carriedFile);
        }
    }
    // One file for each of the two carried pictures. This also proves that the empty one was
    // written, since a missing file would have read as empty too.
    EXPECT_EQ(Entries(extractFolder).size(), 2);
}

// A layout that shows every picture whole is written as before, as a
// version that earlier programs read; one that cuts a picture is of the
// version that knows parts, which they refuse rather than stretch the whole
// picture over its frame. A caption alone is no reason to refuse it.
TEST(LayoutFile, APartIsWrittenOnlyWhereAPictureShowsOne)
{
    Layout layout;
    layout.pictures = {FilePicture(0, {0, 0, 2, 3}, QStringLiteral("/photos/a.jpg")),
                       FilePicture(1, {2, 0, 2, 3}, QStringLiteral("/photos/b.jpg"))};
    // Captures the layout by reference and converts it anew on every call, so each stage below
    // sees the changes made just before it.
    const auto written = [&] { return QJsonDocument::fromJson(LayoutToJson(layout, QStringLiteral("/"))).object(); };
    const auto first = [&](const QJsonObject& root) {
        return root.value(QStringLiteral("pictures")).toArray().at(0).toObject();
    };

    QJsonObject root = written();
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_FALSE(first(root).contains(QStringLiteral("crop")));
    EXPECT_FALSE(first(root).contains(QStringLiteral("caption")));

    layout.pictures[1].view.caption = true;
    root = written();
    // The caption is on the second picture, so the first must not gain the key, and the version
    // stays 1.
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_FALSE(first(root).contains(QStringLiteral("caption")));

    layout.pictures[0].view.crop = QRectF(0.5, 0, 0.5, 1);
    root = written();
    // The right half of a single picture is enough to raise the version of the whole layout to 2.
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 2);
    EXPECT_EQ(first(root).value(QStringLiteral("crop")).toObject(),
              (QJsonObject{{"x", 0.5}, {"y", 0}, {"width", 0.5}, {"height", 1}}));
    // The second picture was written without a crop, so comparing its view also checks that a
    // missing key is read back as the whole picture.
    const ParsedLayout parsed = LayoutFromJson(LayoutToJson(layout, QStringLiteral("/")));
    ASSERT_TRUE(parsed.layout) << parsed.detail.toStdString();
    EXPECT_EQ(parsed.layout->pictures.at(0).view, layout.pictures[0].view);
    EXPECT_EQ(parsed.layout->pictures.at(1).view, layout.pictures[1].view);

    // A part turned round and round may end a rounding past the picture's
    // edge; it is still the picture's own.
    QRectF turned(0.1, 0.3, 0.7, 0.6);
    // 4 * 25 quarter turns are 25 full circles, so in exact arithmetic the part would end where it
    // began; what is left is the rounding added up over 100 steps.
    for (int turn = 0; turn < 4 * 25; ++turn)
        turned = CropTurnedOnce(turned);
    EXPECT_TRUE(IsProperCrop(turned));
    // This part ends at 1.000001, which is already too far: the room left for rounding is smaller
    // than a millionth of the picture.
    EXPECT_FALSE(IsProperCrop(QRectF(0.5, 0, 0.5 + 1e-6, 1)));
}

// What happens to the layout and its picture between saving and opening.
enum class Change { Nothing, MoveFolder, CopyFolder, MoveLayoutAlone, DeletePicture };

TEST(LayoutFile, PictureIsFoundBesideTheLayoutFirstThenWhereItWas)
{
    // The copied folder settles the order of the search: the picture exists both in album and in
    // copy, and the one beside the opened layout must win. With the layout moved alone nothing
    // lies beside it, so the old absolute path is used. An empty expectation means the picture
    // cannot be found.
    const struct {
        Change change;
        QString openedLayout;   // in the temporary folder
        QString expectedPicture;
    } cases[] = {
        {Change::Nothing, "album/album.zolleta", "album/picture.bmp"},
        {Change::MoveFolder, "moved/album.zolleta", "moved/picture.bmp"},
        {Change::CopyFolder, "copy/album.zolleta", "copy/picture.bmp"},
        {Change::MoveLayoutAlone, "elsewhere/album.zolleta", "album/picture.bmp"},
        {Change::DeletePicture, "album/album.zolleta", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.openedLayout.toStdString());
        QTemporaryDir temporary;
        QDir root(temporary.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("album")) && root.mkpath(QStringLiteral("extract")));
        const QString picture = root.filePath(QStringLiteral("album/picture.bmp"));
        WriteBytes(picture, "BM");
        Layout layout;
        layout.pictures = {FilePicture(0, {0, 0, 1, 1}, picture)};
        // Every row saves the same layout in album, and the switch then changes the disk, so the
        // stored paths describe the state before the change.
        ASSERT_EQ(WriteLayoutFile(root.filePath(QStringLiteral("album/album.zolleta")), layout), QString());

        switch (row.change) {
        case Change::Nothing:
            break;
        case Change::MoveFolder:
            ASSERT_TRUE(root.rename(QStringLiteral("album"), QStringLiteral("moved")));
            break;
        case Change::CopyFolder:
            ASSERT_TRUE(root.mkpath(QStringLiteral("copy")));
            for (const QString& name : {QStringLiteral("picture.bmp"), QStringLiteral("album.zolleta")})
                ASSERT_TRUE(QFile::copy(root.filePath("album/" + name), root.filePath("copy/" + name)));
            break;
        case Change::MoveLayoutAlone:
            ASSERT_TRUE(root.mkpath(QStringLiteral("elsewhere")));
            ASSERT_TRUE(root.rename(QStringLiteral("album/album.zolleta"), QStringLiteral("elsewhere/album.zolleta")));
            break;
        case Change::DeletePicture:
            ASSERT_TRUE(QFile::remove(picture));
            break;
        }

        const QString opened = root.filePath(row.openedLayout);
        const LayoutReading reading = ReadLayoutFile(opened, root.filePath(QStringLiteral("extract")));
        ASSERT_TRUE(reading.layout) << reading.error.toStdString();
        // An empty expectation must stay an empty string: passed through filePath it would become
        // the temporary folder itself.
        const QString expected = row.expectedPicture.isEmpty() ? QString() : root.filePath(row.expectedPicture);
        EXPECT_EQ(LocatePicture(reading.layout->pictures.at(0), QFileInfo(opened).absolutePath()), expected);
    }
}

// A hand-written layout of one file picture and one carried picture: what
// this program writes, spelled out so that the format cannot drift unseen.
QJsonObject ValidDescription()
{
    // Index 0 is the picture known by its path and index 1 the carried one; the mutations below
    // address them by these positions.
    return QJsonDocument::fromJson(R"({
        "format": "zolleta-layout", "version": 1,
        "settings": {"unit": "millimetres", "grid": true, "orientation": "landscape"},
        "pictures": [
            {"slot": 0, "x": 0.5, "y": 0.25, "width": 3, "height": 2, "quarterTurns": 1,
             "path": "/nowhere/a.bmp", "relativePath": "a.bmp"},
            {"slot": 1, "x": 4, "y": 0, "width": 2, "height": 3, "quarterTurns": 0,
             "carried": "pictures/1.bmp"}]})")
        .object();
}

using Mutation = std::function<void(QJsonObject&)>;
using MakeFile = std::function<void(const QString& path)>;

// The returned function runs long after this call has ended, so it holds key and value as copies.
Mutation SetTop(const QString& key, const QJsonValue& value)
{
    return [=](QJsonObject& root) { root.insert(key, value); };
}

Mutation SetInPicture(int index, const QString& key, const QJsonValue& value)
{
    // QJsonArray and QJsonObject hand out values, not references, so the changed picture has to be
    // put back into the array and the array back into the root; without both steps the change
    // would be lost.
    return [=](QJsonObject& root) {
        QJsonArray pictures = root.value(QStringLiteral("pictures")).toArray();
        QJsonObject picture = pictures.at(index).toObject();
        picture.insert(key, value);
        pictures.replace(index, picture);
        root.insert(QStringLiteral("pictures"), pictures);
    };
}

// The first picture of the valid layout showing the part crop, with its
// name under it when caption; the layout of a version that knows them.
Mutation CroppedFirst(QRectF crop, bool caption = false)
{
    return [=](QJsonObject& root) {
        // A crop belongs to version 2. Raising the version here leaves the part itself as the one
        // thing a row can be refused for.
        SetTop("version", 2)(root);
        SetInPicture(0, "crop",
                     QJsonObject{{"x", crop.x()}, {"y", crop.y()}, {"width", crop.width()}, {"height", crop.height()}})(
            root);
        if (caption)
            SetInPicture(0, "caption", true)(root);
    };
}

// The valid layout changed by mutation, carrying its picture and extra members.
MakeFile LayoutWith(const Mutation& mutation, const Members& extra = {})
{
    // Nothing is written when a row of the table is built; the archive is made when the test calls
    // the function with a path.
    return [=](const QString& path) {
        QJsonObject root = ValidDescription();
        mutation(root);
        Members members{{"layout.json", QJsonDocument(root).toJson()}, {"pictures/1.bmp", "BM carried"}};
        // Inserting into a map keeps a member that is already there, so extra can add members but
        // cannot replace the description or the carried picture.
        members.insert(extra.begin(), extra.end());
        WriteZip(path, members);
    };
}

// Every slot of the valid layout carrying the same member.
Mutation AllSlotsCarry(const QString& member)
{
    return [=](QJsonObject& root) {
        // The carried picture serves as the pattern and only its slot changes. The 64 pictures
        // have the slots 0 to 63, each valid and used once, so what is wrong with this layout is
        // the shared member.
        QJsonObject carried = root.value(QStringLiteral("pictures")).toArray().at(1).toObject();
        carried.insert(QStringLiteral("carried"), member);
        QJsonArray pictures;
        for (int slot = 0; slot < 64; ++slot) {
            carried.insert(QStringLiteral("slot"), slot);
            pictures.append(carried);
        }
        root.insert(QStringLiteral("pictures"), pictures);
    };
}

// Changes the uncompressed size that the archive at path declares for its
// last member, in the central directory and in the member's own header.
void DeclareCarriedSize(const QString& path, quint32 size)
{
    const QByteArray bytes = ReadBytes(path);
    const QByteArray declared(reinterpret_cast<const char*>(&size), 4);  // little-endian, as ZIP has it
    // The last central entry belongs to the last member. Searching backwards from it finds the
    // header that stands directly before that member's own data.
    const qsizetype central = bytes.lastIndexOf("PK\x01\x02");
    const qsizetype local = bytes.lastIndexOf("PK\x03\x04", central);
    ASSERT_GE(local, 0);
    QByteArray patched = bytes;
    // The ZIP format keeps the uncompressed size at byte 24 of a central entry and at byte 22 of a
    // local header. Both are changed, so the two agree with each other and contradict only the
    // data.
    patched.replace(central + 24, 4, declared);
    patched.replace(local + 22, 4, declared);
    WriteBytes(path, patched);
}

// One file to open. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits; a failure of None marks a file that must open.
struct BadFile {
    const char* name;
    MakeFile make;
    LayoutFailure failure;
};

// Gives each row its own test, so one file that is read wrongly does not hide the others.
class LayoutFileReading : public ::testing::TestWithParam<BadFile> {};

TEST_P(LayoutFileReading, OpensNothingAndWritesNothingOutsideItsFolder)
{
    const BadFile& bad = GetParam();
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("extract")));
    const QString path = root.filePath(QStringLiteral("bad.zolleta"));
    const QString extractFolder = root.filePath(QStringLiteral("extract"));
    bad.make(path);

    const LayoutReading reading = ReadLayoutFile(path, extractFolder);
    EXPECT_EQ(reading.failure, bad.failure) << reading.error.toStdString();
    // The rows that open keep the hand-written layout's two pictures and prove that the helpers
    // make a good archive; without them a mistake in a helper could pass for a refusal.
    if (bad.failure == LayoutFailure::None) {
        ASSERT_TRUE(reading.layout) << reading.error.toStdString();
        EXPECT_EQ(reading.layout->pictures.size(), 2u);
    } else {
        EXPECT_FALSE(reading.layout);
        EXPECT_FALSE(reading.error.isEmpty());
        EXPECT_EQ(Entries(extractFolder), QStringList()) << "nothing is left from a layout that did not open";
    }
    if (bad.failure == LayoutFailure::NewerVersion)
        EXPECT_TRUE(reading.error.contains(QStringLiteral("newer version of Zolleta"))) << reading.error.toStdString();
    // Checked for every row. The member "../evil.bmp", unpacked by its name from the extract
    // folder, would land here beside bad.zolleta and show up as a third entry.
    EXPECT_EQ(Entries(root.path()), (QStringList{"bad.zolleta", "extract"}));
}

// The starting point for the rows that damage the finished archive instead of its description.
const MakeFile Unchanged = LayoutWith([](QJsonObject&) {});

// NotALayout is expected where nothing marks the file as a layout of this program: random bytes,
// an empty file, an archive without layout.json, or another format name. Damaged is expected where
// the file starts out as one but breaks a rule, and NewerVersion from version 3 on, since 2 is
// still read.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, LayoutFileReading,
    ::testing::Values(
        BadFile{"ValidForComparison", Unchanged, LayoutFailure::None},
        BadFile{"RandomBytes", [](const QString& path) { WriteBytes(path, RandomBytes(4096, 1)); },
                LayoutFailure::NotALayout},
        BadFile{"EmptyFile", [](const QString& path) { WriteBytes(path, {}); }, LayoutFailure::NotALayout},
        BadFile{"ArchiveWithoutDescription",
                [](const QString& path) { WriteZip(path, {{"readme.txt", "hello"}}); }, LayoutFailure::NotALayout},
        BadFile{"OtherProgramsFormat", LayoutWith(SetTop("format", "other-layout")), LayoutFailure::NotALayout},
        BadFile{"BrokenJson", [](const QString& path) { WriteZip(path, {{"layout.json", R"({"format": "zolleta)"}}); },
                LayoutFailure::Damaged},
        BadFile{"CutShort",
                [](const QString& path) {
                    // Half the file keeps the start of a ZIP archive but loses the directory at
                    // its end. It is expected to count as damaged, unlike the random bytes above.
                    Unchanged(path);
                    WriteBytes(path, ReadBytes(path).first(ReadBytes(path).size() / 2));
                },
                LayoutFailure::Damaged},
        BadFile{"VersionThree", LayoutWith(SetTop("version", 3)), LayoutFailure::NewerVersion},
        BadFile{"CropAndCaption", LayoutWith(CroppedFirst({0.25, 0, 0.5, 1}, true)), LayoutFailure::None},
        BadFile{"CropPastTheRight", LayoutWith(CroppedFirst({0.6, 0, 0.5, 1})), LayoutFailure::Damaged},
        BadFile{"CropAboveTheTop", LayoutWith(CroppedFirst({0, -0.1, 0.5, 0.5})), LayoutFailure::Damaged},
        BadFile{"EmptyCrop", LayoutWith(CroppedFirst({0.2, 0.2, 0, 0.5})), LayoutFailure::Damaged},
        BadFile{"CropNotAPart", LayoutWith(SetInPicture(0, "crop", "right half")), LayoutFailure::Damaged},
        BadFile{"CropWithoutItsHeight",
                LayoutWith(SetInPicture(0, "crop", QJsonObject{{"x", 0}, {"y", 0}, {"width", 1}})),
                LayoutFailure::Damaged},
        BadFile{"CaptionNotAYesOrNo", LayoutWith(SetInPicture(0, "caption", 1)), LayoutFailure::Damaged},
        BadFile{"Slot64", LayoutWith(SetInPicture(1, "slot", 64)), LayoutFailure::Damaged},
        BadFile{"SlotTwice", LayoutWith(SetInPicture(1, "slot", 0)), LayoutFailure::Damaged},
        BadFile{"FourQuarterTurns", LayoutWith(SetInPicture(0, "quarterTurns", 4)), LayoutFailure::Damaged},
        BadFile{"NegativeWidth", LayoutWith(SetInPicture(0, "width", -1)), LayoutFailure::Damaged},
        BadFile{"SixtyFivePictures",
                LayoutWith([](QJsonObject& root) {
                    // Copies of the first picture are added to the two until there are 65, one
                    // more than the 64 slots that pictures can have.
                    QJsonArray pictures = root.value(QStringLiteral("pictures")).toArray();
                    while (pictures.size() < 65)
                        pictures.append(pictures.at(0));
                    root.insert(QStringLiteral("pictures"), pictures);
                }),
                LayoutFailure::Damaged},
        BadFile{"CarriedBytesChanged",
                [](const QString& path) {
                    Unchanged(path);
                    // One letter changes and the length stays, so the archive's structure remains
                    // whole and only the stored checksum disagrees. The text can be found in the
                    // file because WriteZip does not compress.
                    PatchFile(path, "BM carried", "BM carrieD");
                },
                LayoutFailure::Damaged},
        // The central directory's entry for the carried member, its
        // uncompressed size raised to 4 GB as in an archive made to fill a disk.
        BadFile{"CarriedMemberTooLarge",
                [](const QString& path) {
                    Unchanged(path);
                    // 46 bytes are the fixed part of a central directory entry. Taken whole, with
                    // its offsets and checksum, it occurs once in the file, so PatchFile changes
                    // the right place.
                    const QByteArray entry = ReadBytes(path).mid(ReadBytes(path).lastIndexOf("PK\x01\x02"), 46);
                    // Bytes 24 to 27 are replaced and the rest is put back as it was. Read as
                    // little-endian, the new size is 0xF0FFFFFF, or 4,043,309,055 bytes, for a
                    // member that holds 10.
                    PatchFile(path, entry, entry.first(24) + QByteArray("\xff\xff\xff\xf0", 4) + entry.mid(28));
                },
                LayoutFailure::Damaged},
        // The same entry and the member's local header declaring 5 of its
        // 10 bytes, as in an archive that inflates to more than it admits.
        BadFile{"CarriedMemberLongerThanDeclared",
                [](const QString& path) {
                    Unchanged(path);
                    // The archive has to exist before its headers can be changed, so the valid one
                    // is written first.
                    DeclareCarriedSize(path, 5);
                },
                LayoutFailure::Damaged},
        BadFile{"PicturesShareOneMember", LayoutWith(AllSlotsCarry("pictures/1.bmp")), LayoutFailure::Damaged},
        BadFile{"CarriedMemberMissing", LayoutWith(SetInPicture(1, "carried", "pictures/7.bmp")),
                LayoutFailure::Damaged},
        BadFile{"CarriedMemberOutsideArchiveFolder",
                LayoutWith(SetInPicture(1, "carried", "../evil.bmp"), {{"../evil.bmp", "BM evil"}}),
                LayoutFailure::Damaged}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// A layout of three carried pictures of these sizes, in slots 0, 1 and 2.
QString LayoutCarrying(const QDir& folder, const std::vector<qsizetype>& sizes)
{
    // The pictures are written into the same folder as the layout, and each gets its slot as the
    // seed, so their contents differ.
    Layout layout;
    for (int slot = 0; slot < int(sizes.size()); ++slot) {
        const QString picture = folder.filePath(QStringLiteral("picture%1.bmp").arg(slot));
        WriteBytes(picture, RandomBytes(sizes[std::size_t(slot)], quint32(slot)));
        layout.pictures.push_back(CarriedPicture(slot, {0, 0, 1, 1}, 0, picture));
    }
    const QString path = folder.filePath(QStringLiteral("carrying.zolleta"));
    EXPECT_EQ(WriteLayoutFile(path, layout), QString());
    return path;
}

TEST(LayoutFile, WhatDoesNotFitTheFreeSpaceIsRefusedBeforeAnythingIsWritten)
{
    // The three pictures add up to 1,000,000 + 1,500,000 + 500,000 = 3,000,000 bytes. The rows
    // stand on both sides of that sum, and an exact fit must be accepted.
    const struct {
        const char* name;
        qint64 freeBytes;
        LayoutFailure failure;
    } cases[] = {
        {"one byte short", 3'000'000 - 1, LayoutFailure::CannotOpen},
        {"nothing free", 0, LayoutFailure::CannotOpen},
        {"exactly enough", 3'000'000, LayoutFailure::None},
    };
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    // One layout file serves all the rows; each row unpacks it into a new folder of its own.
    const QString path = LayoutCarrying(root, {1'000'000, 1'500'000, 500'000});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir extractFolder;
        int reports = 0;
        LayoutReadingOptions options;
        // Takes the place of asking the disk, so the result does not depend on the machine. It
        // also checks that the question is about the folder the pictures are unpacked to.
        options.freeBytes = [&](const QString& folder) {
            EXPECT_EQ(folder, extractFolder.path());
            return row.freeBytes;
        };
        // Counts the reports and returns true each time, which lets the reading go on.
        options.progress = [&reports](int, int) { return ++reports > 0; };
        const LayoutReading reading = ReadLayoutFile(path, extractFolder.path(), options);
        EXPECT_EQ(reading.failure, row.failure) << reading.error.toStdString();
        if (row.failure == LayoutFailure::None) {
            EXPECT_EQ(Entries(extractFolder.path()).size(), 3);
            continue;
        }
        EXPECT_TRUE(reading.error.contains(QStringLiteral("free disk space"))) << reading.error.toStdString();
        // No report at all means the sizes were added up before unpacking began, not noticed part
        // of the way through.
        EXPECT_EQ(reports, 0) << "refused before the first byte";
        EXPECT_EQ(Entries(extractFolder.path()), QStringList());
    }
}

TEST(LayoutFile, ProgressRunsToTheEndAndStoppingItRemovesWhatWasExtracted)
{
    // The pictures add up to 5,500,000 bytes, so the second runs from about 363 to 727 thousandths
    // and a stop at 500 falls inside it. At 1000 all the bytes are unpacked, and a stop must still
    // remove them.
    const struct {
        const char* name;
        int stopAt;   // the first thousandth that stops the reading; past 1000: never
    } cases[] = {
        {"never stopped", 1001},
        {"stopped before the first picture", 0},
        {"stopped inside the second picture", 500},
        {"stopped at the last byte", 1000},
    };
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    // Each larger than one unpacking chunk, so that a picture is reported in parts.
    const QString path = LayoutCarrying(root, {2'000'000, 2'000'000, 1'500'000});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir extractFolder;
        std::vector<int> reported;
        LayoutReadingOptions options;
        options.progress = [&](int done, int total) {
            EXPECT_EQ(total, 1000);
            reported.push_back(done);
            // Returning false asks the reader to stop. With 0 the very first report does that, and
            // with 1001 no report can, as the highest is 1000.
            return done < row.stopAt;
        };
        const LayoutReading reading = ReadLayoutFile(path, extractFolder.path(), options);
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.front(), 0);
        // Sorted allows equal neighbours, so a value may be reported twice, but progress must not
        // go back.
        EXPECT_TRUE(std::ranges::is_sorted(reported));
        if (row.stopAt > 1000) {
            ASSERT_TRUE(reading.layout) << reading.error.toStdString();
            EXPECT_EQ(reported.back(), 1000);
            // More reports than pictures shows that progress is also given within a picture.
            EXPECT_GT(reported.size(), 3u);
            EXPECT_EQ(Entries(extractFolder.path()).size(), 3);
        } else {
            EXPECT_FALSE(reading.layout);
            EXPECT_EQ(reading.failure, LayoutFailure::Stopped);
            // The reader learns of the stop at its next report, which may lie past the chosen
            // thousandth, so the last value is at least stopAt.
            EXPECT_GE(reported.back(), row.stopAt);
            // Exactly one report reaches the limit: the one that was answered with false. A second
            // would mean that the reader went on after it.
            EXPECT_EQ(std::ranges::count_if(reported, [&row](int done) { return done >= row.stopAt; }), 1)
                << "no more work after the stop";
            EXPECT_EQ(Entries(extractFolder.path()), QStringList());
        }
    }
}

TEST(LayoutFile, FailedSaveLeavesOldFileAndNoTemporaryFile)
{
    const QByteArray oldLayout = "the layout saved before";
    // Each row breaks the save at another point: the target's folder is really a file, the carried
    // picture is a folder, the carried picture does not exist, or both pictures claim slot 0.
    const struct {
        const char* name;
        QString savedAs;        // in the temporary folder
        QString carriedFile;    // in the temporary folder
        int secondSlot;
    } cases[] = {
        {"folder is a plain file", "plain.txt/album.zolleta", "picture.bmp", 1},
        {"carried picture is a folder", "album.zolleta", "folder", 1},
        {"carried picture missing", "album.zolleta", "missing.bmp", 1},
        {"slot twice", "album.zolleta", "picture.bmp", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temporary;
        const QDir root(temporary.path());
        WriteBytes(root.filePath(QStringLiteral("album.zolleta")), oldLayout);
        WriteBytes(root.filePath(QStringLiteral("plain.txt")), "text");
        WriteBytes(root.filePath(QStringLiteral("picture.bmp")), RandomBytes(100'000, 3));
        ASSERT_TRUE(root.mkpath(QStringLiteral("folder")));
        // Listed after all the files of the row are in place, so any difference after the save
        // comes from the save.
        const QStringList before = Entries(root.path());

        Layout layout;
        layout.pictures = {FilePicture(0, {0, 0, 1, 1}, root.filePath(QStringLiteral("picture.bmp"))),
                           CarriedPicture(row.secondSlot, {1, 1, 1, 1}, 0, root.filePath(row.carriedFile))};
        // The writer returns an error text, and an empty one means success, so a failed save must
        // give some text.
        EXPECT_FALSE(WriteLayoutFile(root.filePath(row.savedAs), layout).isEmpty());
        EXPECT_EQ(ReadBytes(root.filePath(QStringLiteral("album.zolleta"))), oldLayout);
        EXPECT_EQ(ReadBytes(root.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
        EXPECT_EQ(Entries(root.path()), before);
        // The listing above does not look into folders, so the one that stood in for a picture is
        // checked separately.
        EXPECT_EQ(Entries(root.filePath(QStringLiteral("folder"))), QStringList());
    }
}

TEST(LayoutFile, RecentLayoutsPutTheLatestFirstOnceAndKeepFive)
{
    // The list is compared by cleaned paths: "/layouts/x/../a.zolleta" and "/layouts/./a.zolleta"
    // both come down to "/layouts/a.zolleta" and make one entry. None of these files has to exist.
    // With five entries and a new one in front, the oldest, f, drops out; empty entries and
    // repeats take up no place.
    const struct {
        const char* name;
        QStringList recent;
        QString opened;
        QStringList expected;
    } cases[] = {
        {"first", {}, "/layouts/a.zolleta", {"/layouts/a.zolleta"}},
        {"new goes first", {"/layouts/b.zolleta", "/layouts/c.zolleta"}, "/layouts/a.zolleta",
         {"/layouts/a.zolleta", "/layouts/b.zolleta", "/layouts/c.zolleta"}},
        {"reopened moves to the front", {"/layouts/b.zolleta", "/layouts/a.zolleta", "/layouts/c.zolleta"},
         "/layouts/a.zolleta", {"/layouts/a.zolleta", "/layouts/b.zolleta", "/layouts/c.zolleta"}},
        {"same file written differently", {"/layouts/b.zolleta", "/layouts/x/../a.zolleta"},
         "/layouts/./a.zolleta", {"/layouts/a.zolleta", "/layouts/b.zolleta"}},
        {"five at most",
         {"/l/b.zolleta", "/l/c.zolleta", "/l/d.zolleta", "/l/e.zolleta", "/l/f.zolleta"},
         "/l/a.zolleta",
         {"/l/a.zolleta", "/l/b.zolleta", "/l/c.zolleta", "/l/d.zolleta", "/l/e.zolleta"}},
        {"empty and repeated entries dropped", {"/l/b.zolleta", "", "/l/b.zolleta"}, "/l/a.zolleta",
         {"/l/a.zolleta", "/l/b.zolleta"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithRecentLayout(row.recent, row.opened), row.expected);
    }
}

} // namespace
