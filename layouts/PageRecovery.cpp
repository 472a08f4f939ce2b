#include "layouts/PageRecovery.h"

#include "store/Bmp24Reader.h"
#include "layouts/LayoutJson.h"
#include "page/PageGeometry.h"
#include "page/PaperFrame.h"
#include "store/PictureStore.h"
#include "store/ScreenCopyFile.h"
#include "platform/FilePaths.h"
#include "platform/ReplacingDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <array>
#include <tuple>
#include <unistd.h>

namespace {

constexpr char FormatName[] = "zolleta-recovery";
// Version 1 kept every picture as a bitmap already turned, its size read
// from the bitmap; version 2 keeps the original with the turns it needs and
// the size it stands at; version 3 keeps each frame on paper in micrometres,
// where the earlier ones kept it in the preview pixels of the page's unit.
constexpr int FormatVersion = 3;
constexpr int PreviewPixelsFormatVersion = 2;
constexpr int BitmapFormatVersion = 1;
const QString PageFileName = QStringLiteral("page.json");
const QString PicturesFolderName = QStringLiteral("pictures");
// page.json of 64 pictures with long paths is far smaller.
constexpr qint64 LargestPageFileBytes = 4'000'000;

QJsonObject PictureToJson(const PlacedPicture& placed, const std::pair<QString, QString>& names)
{
    const PictureOrigin& origin = placed.picture->Origin();
    QJsonObject json{
        {QStringLiteral("slot"), placed.slot},
        {QStringLiteral("x"), placed.paper.x()},
        {QStringLiteral("y"), placed.paper.y()},
        {QStringLiteral("width"), placed.paper.width()},
        {QStringLiteral("height"), placed.paper.height()},
        {QStringLiteral("file"), names.first},
        {QStringLiteral("screenFile"), names.second},
        {QStringLiteral("quarterTurns"), origin.quarterTurns},
        {QStringLiteral("turns"), placed.picture->Turns()},
        {QStringLiteral("pictureWidth"), placed.picture->Size().width()},
        {QStringLiteral("pictureHeight"), placed.picture->Size().height()},
    };
    if (!origin.sourceFile.isEmpty())
        json.insert(QStringLiteral("source"), origin.sourceFile);
    ViewToJson(json, placed.view);
    return json;
}

// The size and turns of a kept original as page.json of version tells them:
// a bitmap of version 1 stands as placed at its own size, with no turns.
std::optional<std::pair<QSize, int>> KeptSizeAndTurns(const QJsonObject& json, const QString& file, int version)
{
    if (version == BitmapFormatVersion)
        return std::pair{Bmp24SizeOf(file), 0};
    const auto width = WholeNumber(json.value(QStringLiteral("pictureWidth")));
    const auto height = WholeNumber(json.value(QStringLiteral("pictureHeight")));
    const auto turns = WholeNumber(json.value(QStringLiteral("turns")));
    if (!width || !height || !turns || *turns < 0 || *turns > 3 || !QFileInfo(file).isFile())
        return std::nullopt;
    return std::pair{QSize(*width, *height), *turns};
}

// A picture of page.json of version whose files are in picturesFolder, or
// nothing; the frames of a page kept before version 3 are in the preview
// pixels of unit.
std::optional<RecoveredPicture> PictureFromJson(const QJsonValue& value, const QDir& picturesFolder, int version,
                                                DisplayUnit unit)
{
    const QJsonObject json = value.toObject();
    const auto slot = WholeNumber(json.value(QStringLiteral("slot")));
    const auto x = WholeNumber(json.value(QStringLiteral("x")));
    const auto y = WholeNumber(json.value(QStringLiteral("y")));
    const auto width = WholeNumber(json.value(QStringLiteral("width")));
    const auto height = WholeNumber(json.value(QStringLiteral("height")));
    const auto turns = WholeNumber(json.value(QStringLiteral("quarterTurns")));
    const QString file = json.value(QStringLiteral("file")).toString();
    const QString screenFile = json.value(QStringLiteral("screenFile")).toString();
    // A page kept before pictures could show a part of themselves shows
    // them whole.
    const std::optional<PictureView> view = ViewFromJson(json);
    if (!view || !IsProperCrop(view->crop))
        return std::nullopt;
    if (!slot || *slot < 0 || *slot >= SlotCount || !x || !y || !width || !height || !turns || *turns < 0 ||
        *turns > 3 || !IsPlainFileName(file) || !IsPlainFileName(screenFile))
        return std::nullopt;
    const double step = version < FormatVersion
                            ? MicrometresPerPreviewPixel(UnitSettingsFor(unit == DisplayUnit::Millimetres).previewScale)
                            : 1.0;
    if (!PaperPlaceFault(*x * step, *y * step, *width * step, *height * step).isEmpty())
        return std::nullopt;
    RecoveredPicture picture;
    picture.slot = *slot;
    picture.paper = BoundedPaperFrame(*x * step, *y * step, *width * step, *height * step);
    picture.file = picturesFolder.filePath(file);
    picture.screenFile = picturesFolder.filePath(screenFile);
    picture.origin = {json.value(QStringLiteral("source")).toString(), *turns};
    picture.view = *view;
    const auto sizeAndTurns = KeptSizeAndTurns(json, picture.file, version);
    if (!sizeAndTurns || sizeAndTurns->first.isEmpty() || ScreenCopySizeOf(picture.screenFile).isEmpty())
        return std::nullopt;
    std::tie(picture.size, picture.turns) = *sizeAndTurns;
    return picture;
}

}  // namespace

QString DefaultRecoveryFolder()
{
    return UserBaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/zolleta/recovery");
}

QString RecoveryQuestion(std::size_t pictures)
{
    return QStringLiteral("Zolleta did not close normally last time. Bring back the page it had then, with %1?")
        .arg(pictures == 1 ? QStringLiteral("1 picture") : QStringLiteral("%1 pictures").arg(pictures));
}

PageRecovery::PageRecovery(QString folder)
    : folder_(std::move(folder)), runName_(QString::number(QRandomGenerator::global()->generate64(), 36))
{
    if (!QDir().mkpath(folder_)) {
        cannotWrite_ = true;
        return;
    }
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    lock_ = LockFolder(folder_);
    // A lock that is held by another copy is no fault; one that cannot be
    // made is, as is a folder the page cannot be written in (a lock file
    // left from before opens on a read-only folder too).
    if ((lock_ < 0 && errno != EWOULDBLOCK) || ::access(QFile::encodeName(folder_).constData(), W_OK) != 0) {
        cannotWrite_ = true;
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }
}

PageRecovery::~PageRecovery()
{
    if (lock_ >= 0)
        ::close(lock_);
}

QString PageRecovery::PicturesFolder() const
{
    return folder_ + QLatin1Char('/') + PicturesFolderName;
}

std::optional<RecoveredPage> PageRecovery::LeftPage() const
{
    if (!IsKeeping())
        return std::nullopt;
    QFile file(folder_ + QLatin1Char('/') + PageFileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestPageFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    const int version = root.value(QStringLiteral("version")).toInt();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName) ||
        (version != FormatVersion && version != PreviewPixelsFormatVersion && version != BitmapFormatVersion))
        return std::nullopt;
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    const auto unit = UnitNamed(settings.value(QStringLiteral("unit")));
    const auto orientation = OrientationNamed(settings.value(QStringLiteral("orientation")));
    const QJsonValue grid = settings.value(QStringLiteral("grid"));
    if (!unit || !orientation || !grid.isBool())
        return std::nullopt;

    RecoveredPage page;
    page.settings = {*unit, grid.toBool(), *orientation};
    std::array<bool, SlotCount> taken{};
    const QDir pictures(PicturesFolder());
    for (const QJsonValue& value : root.value(QStringLiteral("pictures")).toArray()) {
        std::optional<RecoveredPicture> picture = PictureFromJson(value, pictures, version, *unit);
        if (!picture || taken[std::size_t(picture->slot)])
            continue;
        taken[std::size_t(picture->slot)] = true;
        page.pictures.push_back(std::move(*picture));
    }
    std::ranges::sort(page.pictures, {}, &RecoveredPicture::slot);
    return page;
}

QString PageRecovery::KeptName(const QString& storeFile, const QString& ending)
{
    // Linked before, unless someone has emptied the folder meanwhile.
    const QDir pictures(PicturesFolder());
    if (const auto known = linked_.find(storeFile); known != linked_.end()) {
        if (QFileInfo::exists(pictures.filePath(known->second)))
            return known->second;
        linked_.erase(known);
    }
    // Named apart from whatever an ended run left here, which goes only once
    // this run's first page has replaced that run's.
    const QString name = QStringLiteral("%1-%2%3").arg(runName_).arg(++counter_).arg(ending);
    if (!LinkOrCopy(storeFile, pictures.filePath(name)))
        return {};
    linked_.emplace(storeFile, name);
    return name;
}

std::pair<QString, QString> PageRecovery::KeptNames(const StoredPicture& picture)
{
    // A picture and its turned self share their original: it is linked once.
    const QString suffix = QFileInfo(picture.File()).suffix();
    const QString original = KeptName(picture.File(), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const QString screen = original.isEmpty() ? QString() : KeptName(picture.ScreenFile(), ScreenCopyEnding);
    if (screen.isEmpty())
        return {};
    return {original, screen};
}

QString RecoveryNotKeptText()
{
    return QStringLiteral("The page cannot be kept for recovery while the disk is full");
}

QString RecoveryFolderNotWritableText(const QString& folder)
{
    return QStringLiteral("The page cannot be kept for recovery: the folder %1 cannot be written").arg(folder);
}

QString RecoveryIncompleteText(std::size_t missing, std::size_t all)
{
    return QStringLiteral("%1 of the %2 pictures could not be brought back: there is no room for them (is the disk "
                          "full?).\n\nThe page stays kept as it was and is offered again at the next start. Until "
                          "then, recovery is not possible: this run's page is not kept.")
        .arg(missing)
        .arg(all);
}

void PageRecovery::HoldLeftPage()
{
    holdsLeftPage_ = true;
    // The user has been told why.
    failing_ = true;
    beganFailing_ = false;
}

bool PageRecovery::Keep(const KeptPage& page)
{
    // A copy that keeps nothing here has nothing failing to tell.
    if (!IsKeeping())
        return false;
    const bool kept = TryKeep(page);
    beganFailing_ = !kept && !failing_;
    failing_ = !kept;
    // A folder made read-only since the start is told as such.
    cannotWrite_ = !kept && ::access(QFile::encodeName(folder_).constData(), W_OK) != 0;
    return kept;
}

bool PageRecovery::TryKeep(const KeptPage& page)
{
    if (holdsLeftPage_)
        return false;
    if (kept_ && *kept_ == page)
        return true;
    if (page.pictures.empty()) {
        Discard();
        kept_ = page;
        return true;
    }
    if (!QDir().mkpath(PicturesFolder()))
        return false;

    // The pictures are there before the page that names them, and go only
    // once a page that no longer names them has replaced it.
    QJsonArray pictures;
    QStringList names;
    for (const PlacedPicture& placed : page.pictures) {
        const std::pair<QString, QString> kept = KeptNames(*placed.picture);
        if (kept.first.isEmpty())
            return false;
        pictures.append(PictureToJson(placed, kept));
        names << kept.first << kept.second;
    }
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(FormatName)},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("unit"), UnitName(page.settings.unit)},
                     {QStringLiteral("grid"), page.settings.grid},
                     {QStringLiteral("orientation"), OrientationName(page.settings.orientation)}}},
        {QStringLiteral("pictures"), pictures},
    };
    platform::ReplacingDevice file(folder_ + QLatin1Char('/') + PageFileName);
    if (!file.IsOpen())
        return false;
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (file.Device().write(json) != json.size() || !file.Commit())
        return false;
    RemovePicturesOtherThan(names);
    kept_ = page;
    return true;
}

void PageRecovery::RemovePicturesOtherThan(const QStringList& kept)
{
    const QSet<QString> keep(kept.begin(), kept.end());
    const QDir pictures(PicturesFolder());
    for (const QString& name : pictures.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!keep.contains(name))
            QFile::remove(pictures.filePath(name));
    for (auto entry = linked_.begin(); entry != linked_.end();) {
        if (keep.contains(entry->second))
            ++entry;
        else
            entry = linked_.erase(entry);
    }
}

void PageRecovery::Discard()
{
    if (!IsKeeping())
        return;
    QFile::remove(folder_ + QLatin1Char('/') + PageFileName);
    RemovePicturesOtherThan({});
    kept_.reset();
}

void PageRecovery::RemoveFolder()
{
    if (!IsKeeping())
        return;
    Discard();
    // The lock goes last, while it is held: a copy that starts meanwhile
    // either waits for nothing (it keeps no page this run) or makes a new
    // lock, and the folder then stays for it.
    QDir(PicturesFolder()).removeRecursively();
    QFile::remove(LockFileOf(folder_));
    QDir().rmdir(folder_);
    ::close(lock_);
    lock_ = -1;
}
