/*
 * Keeps the current page on disk so that the next start can offer it after a crash. Keep makes
 * sure the picture files are in the folder, then replaces page.json, then removes files the new
 * page no longer names, so a run that ends in between leaves a page whose pictures are still
 * there. LeftPage reads what an ended run left and has to be called before Keep or Discard
 * replaces it. The folder is locked for the life of the object, and the public steps do nothing
 * unless IsKeeping holds.
 */
#include "page/PageRecovery.h"

#include "page/Bmp24Reader.h"
#include "page/LayoutJson.h"
#include "page/PictureStore.h"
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
#include <array>
#include <unistd.h>

namespace {

constexpr char FormatName[] = "zolleta-recovery";
// LeftPage turns away a page.json with any other number, so raising this gives up pages kept under
// the old one.
constexpr int FormatVersion = 1;
const QString PageFileName = QStringLiteral("page.json");
const QString PicturesFolderName = QStringLiteral("pictures");
// page.json of 64 pictures with long paths is far smaller.
constexpr qint64 LargestPageFileBytes = 4'000'000;

QJsonObject PictureToJson(const PlacedPicture& placed, const std::pair<QString, QString>& names)
{
    // Only file names are stored, not paths; PictureFromJson joins them to the pictures folder
    // again.
    const PictureOrigin& origin = placed.picture->Origin();
    QJsonObject json{
        {QStringLiteral("slot"), placed.slot},
        {QStringLiteral("x"), placed.frame.x()},
        {QStringLiteral("y"), placed.frame.y()},
        {QStringLiteral("width"), placed.frame.width()},
        {QStringLiteral("height"), placed.frame.height()},
        {QStringLiteral("file"), names.first},
        {QStringLiteral("screenFile"), names.second},
        {QStringLiteral("quarterTurns"), origin.quarterTurns},
    };
    // A missing source reads back as an empty string, so leaving it out loses nothing.
    if (!origin.sourceFile.isEmpty())
        json.insert(QStringLiteral("source"), origin.sourceFile);
    return json;
}

// A picture of page.json whose files are in picturesFolder, or nothing.
std::optional<RecoveredPicture> PictureFromJson(const QJsonValue& value, const QDir& picturesFolder)
{
    // A value that is not an object becomes an empty one, and the checks below then reject it for
    // its missing fields.
    const QJsonObject json = value.toObject();
    const auto slot = WholeNumber(json.value(QStringLiteral("slot")));
    const auto x = WholeNumber(json.value(QStringLiteral("x")));
    const auto y = WholeNumber(json.value(QStringLiteral("y")));
    const auto width = WholeNumber(json.value(QStringLiteral("width")));
    const auto height = WholeNumber(json.value(QStringLiteral("height")));
    const auto turns = WholeNumber(json.value(QStringLiteral("quarterTurns")));
    const QString file = json.value(QStringLiteral("file")).toString();
    const QString screenFile = json.value(QStringLiteral("screenFile")).toString();
    // The slot later indexes an array of SlotCount entries, and the file names are joined to the
    // pictures folder, so both are checked before use.
    if (!slot || *slot < 0 || *slot >= SlotCount || !x || !y || !width || !height || *width < 1 || *height < 1 ||
        !turns || *turns < 0 || *turns > 3 || !IsPlainFileName(file) || !IsPlainFileName(screenFile))
        return std::nullopt;
    RecoveredPicture picture;
    picture.slot = *slot;
    picture.frame = QRect(*x, *y, *width, *height);
    picture.file = picturesFolder.filePath(file);
    picture.screenFile = picturesFolder.filePath(screenFile);
    picture.origin = {json.value(QStringLiteral("source")).toString(), *turns};
    picture.size = Bmp24SizeOf(picture.file);
    // Both files must yield a size: a picture with one of them lost is not brought back.
    if (picture.size.isEmpty() || Bmp24SizeOf(picture.screenFile).isEmpty())
        return std::nullopt;
    return picture;
}

}  // namespace

QString DefaultRecoveryFolder()
{
    // XDG_STATE_HOME=/var/state gives /var/state/zolleta/recovery; unset, the folder is
    // .local/state/zolleta/recovery in the home folder.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is not to be used.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/zolleta/recovery");
}

QString RecoveryQuestion(std::size_t pictures)
{
    return QStringLiteral("Zolleta did not close normally last time. Bring back the page it had then, with %1?")
        .arg(pictures == 1 ? QStringLiteral("1 picture") : QStringLiteral("%1 pictures").arg(pictures));
}

PageRecovery::PageRecovery(QString folder)
    : folder_(std::move(folder)), runName_(QString::number(QRandomGenerator::global()->generate64(), 36))
{
    if (!QDir().mkpath(folder_))
        return;
    // Set at each start, so a folder that was already there is closed to other users too. A folder
    // needs the execute permission to be entered.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    lock_ = LockFolder(folder_);
}

PageRecovery::~PageRecovery()
{
    // The system closes the descriptor as well when the run crashes, so this is not needed for the
    // next start to get the folder.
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
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestPageFileBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    // Broken JSON ends here too: it parses to an empty root without a format. A missing version
    // reads as 0.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName) ||
        root.value(QStringLiteral("version")).toInt() != FormatVersion)
        return std::nullopt;
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    const auto unit = UnitNamed(settings.value(QStringLiteral("unit")));
    const auto orientation = OrientationNamed(settings.value(QStringLiteral("orientation")));
    const QJsonValue grid = settings.value(QStringLiteral("grid"));
    // Settings are needed whole: one bad value gives up the page, while a bad picture below costs
    // only itself.
    if (!unit || !orientation || !grid.isBool())
        return std::nullopt;

    RecoveredPage page;
    page.settings = {*unit, grid.toBool(), *orientation};
    std::array<bool, SlotCount> taken{};
    const QDir pictures(PicturesFolder());
    for (const QJsonValue& value : root.value(QStringLiteral("pictures")).toArray()) {
        std::optional<RecoveredPicture> picture = PictureFromJson(value, pictures);
        // Of two pictures in one slot the first in the file wins. When every picture is skipped,
        // the page still comes back with its settings and no pictures.
        if (!picture || taken[std::size_t(picture->slot)])
            continue;
        taken[std::size_t(picture->slot)] = true;
        page.pictures.push_back(std::move(*picture));
    }
    std::ranges::sort(page.pictures, {}, &RecoveredPicture::slot);
    return page;
}

std::pair<QString, QString> PageRecovery::KeptNames(const StoredPicture& picture)
{
    // Linked before, unless someone has emptied the folder meanwhile.
    const QDir pictures(PicturesFolder());
    // Files are linked once per stored picture and reused by later pages, so keeping the page
    // after a mere move copies nothing.
    if (const auto known = linked_.find(picture.File()); known != linked_.end()) {
        if (QFileInfo::exists(pictures.filePath(known->second.first)) &&
            QFileInfo::exists(pictures.filePath(known->second.second)))
            return known->second;
        // One of the two may still be there; it is removed so that the pair can be made anew under
        // a fresh name.
        QFile::remove(pictures.filePath(known->second.first));
        QFile::remove(pictures.filePath(known->second.second));
        linked_.erase(known);
    }
    // Named apart from whatever an ended run left here, which goes only once
    // this run's first page has replaced that run's.
    const QString stem = QStringLiteral("%1-%2").arg(runName_).arg(++counter_);
    // The run name k3f9 and counter 7 give k3f9-7.bmp and k3f9-7.screen.bmp.
    const std::pair<QString, QString> names{stem + QStringLiteral(".bmp"), stem + QStringLiteral(".screen.bmp")};
    if (!LinkOrCopy(picture.File(), pictures.filePath(names.first)))
        return {};
    if (!LinkOrCopy(picture.ScreenFile(), pictures.filePath(names.second))) {
        // A pair is kept whole or not at all. TryKeep takes an empty first name as failure.
        QFile::remove(pictures.filePath(names.first));
        return {};
    }
    linked_.emplace(picture.File(), names);
    return names;
}

QString RecoveryNotKeptText()
{
    return QStringLiteral("The page cannot be kept for recovery while the disk is full");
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
    // From here on TryKeep refuses each page, so it cannot overwrite the one left by the ended
    // run.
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
    // True only for the first failure after a success, so it can be told once: kept, failed,
    // failed, kept, failed gives false, true, false, false, true. It needs the old value of
    // failing_ and must come before the next line.
    beganFailing_ = !kept && !failing_;
    failing_ = !kept;
    return kept;
}

bool PageRecovery::TryKeep(const KeptPage& page)
{
    if (holdsLeftPage_)
        return false;
    // An unchanged page costs no disk work.
    if (kept_ && *kept_ == page)
        return true;
    if (page.pictures.empty()) {
        Discard();
        // Set after Discard, which resets it; otherwise the next empty page would go through the
        // folder again.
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
        // One picture that cannot be kept refuses the whole page, and page.json stays as it was.
        // Pairs already made remain in linked_ for the next try.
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
    // kept_ and the old pictures are touched only after a full write and a commit, so a failed
    // page is tried again at the next Keep.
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
    // Goes by what is in the folder rather than by linked_, so files of earlier runs are removed
    // as well.
    for (const QString& name : pictures.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!keep.contains(name))
            QFile::remove(pictures.filePath(name));
    // Forgets the removed pairs, so linked_ holds no more than the files the current page names.
    for (auto entry = linked_.begin(); entry != linked_.end();) {
        if (keep.contains(entry->second.first))
            ++entry;
        else
            entry = linked_.erase(entry);
    }
}

void PageRecovery::Discard()
{
    if (!IsKeeping())
        return;
    // page.json goes first: if the run ends here, stray pictures are left rather than a page
    // naming pictures that are gone.
    QFile::remove(folder_ + QLatin1Char('/') + PageFileName);
    RemovePicturesOtherThan({});
    // Without this, keeping the same page again would count as unchanged and write nothing.
    kept_.reset();
}
