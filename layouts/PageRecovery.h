// The page kept on disk as it changes, so that a run that ends without
// closing (a crash, a kill, a power cut) can be brought back at the next
// start. A normal close removes it.
//
// The recovery folder holds page.json, written whole beside itself and
// renamed into place, and in pictures/ a second name (a hard link) of each
// placed picture's original and screen copy in the picture store, made once
// per file (a picture and its turned self share their original).
// A link costs neither time nor space, and it outlives the store's run
// folder, which the next start removes before it offers the page back;
// where no link can be made (another file system) the files are copied,
// still once per picture. The running copy holds the folder's lock, so a
// page is only ever offered from a run that has ended.
#pragma once

#include "page/PageLayout.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// How often the page is looked at, and kept when it has changed.
inline constexpr int RecoveryIntervalMs = 1000;

// A page as this run last saw it.
struct KeptPage {
    PageSettings settings;
    std::vector<PlacedPicture> pictures;

    bool operator==(const KeptPage&) const = default;
};

// A picture of a page left by an ended run, with its files in the recovery
// folder.
struct RecoveredPicture {
    int slot = 0;
    QRect paper;  // micrometres
    QString file;        // the original
    QString screenFile;
    QSize size;          // standing as placed
    int turns = 0;       // what file needs, after its own orientation tag
    PictureOrigin origin;
    PictureView view;
};

struct RecoveredPage {
    PageSettings settings;
    std::vector<RecoveredPicture> pictures;
};

// $XDG_STATE_HOME/zolleta/recovery, else ~/.local/state/zolleta/recovery.
[[nodiscard]] QString DefaultRecoveryFolder();

// The question that offers a left page of this many pictures back.
[[nodiscard]] QString RecoveryQuestion(std::size_t pictures);

class PageRecovery {
public:
    // Takes the folder (made private to the user) unless a running copy
    // holds it.
    explicit PageRecovery(QString folder = DefaultRecoveryFolder());
    // Lets go of the folder and leaves the kept page in it.
    ~PageRecovery();
    PageRecovery(const PageRecovery&) = delete;
    PageRecovery& operator=(const PageRecovery&) = delete;

    // Whether this run keeps its page here: no other running copy does.
    [[nodiscard]] bool IsKeeping() const { return lock_ >= 0; }
    // The folder could not be made or written (read-only, not the user's):
    // at the start, when this run then keeps nothing, or at the last Keep.
    [[nodiscard]] bool CannotWrite() const { return cannotWrite_; }
    [[nodiscard]] const QString& Folder() const { return folder_; }

    // The page an ended run left, its pictures whose files are still there
    // in slot order; nothing when there is none or it cannot be read.
    [[nodiscard]] std::optional<RecoveredPage> LeftPage() const;

    // Keeps page unless it is the page kept last; an empty page removes the
    // kept one. Quiet: false when it could not be written, and the next call
    // tries again. The page kept before, and the pictures it names, stay
    // until the new page is kept whole.
    bool Keep(const KeptPage& page);

    // Whether the last Keep was the first to fail after one that worked (or
    // the first of all): true once per run of failures, so that the user is
    // told once, not at every try.
    [[nodiscard]] bool BeganFailing() const { return beganFailing_; }

    // The page an ended run left could not be brought back whole (no room
    // for its pictures): it stays as it is, to be offered again at the next
    // start, and Keep keeps nothing over it for the rest of this run.
    void HoldLeftPage();
    [[nodiscard]] bool HoldsLeftPage() const { return holdsLeftPage_; }

    // Removes the kept page and its pictures.
    void Discard();
    // For a normal close: removes the kept page and the whole folder, lock
    // and all, and keeps nothing after.
    void RemoveFolder();

private:
    [[nodiscard]] bool TryKeep(const KeptPage& page);
    [[nodiscard]] QString PicturesFolder() const;
    // The names in PicturesFolder() of picture's original and screen copy,
    // linked there on first use; empty when they cannot be.
    [[nodiscard]] std::pair<QString, QString> KeptNames(const StoredPicture& picture);
    // The name in PicturesFolder() of the store's file, linked there with
    // ending on first use; empty when it cannot be.
    [[nodiscard]] QString KeptName(const QString& storeFile, const QString& ending);
    void RemovePicturesOtherThan(const QStringList& kept);

    QString folder_;
    int lock_ = -1;
    std::optional<KeptPage> kept_;
    // Each file of the store linked so far, and its name here.
    std::map<QString, QString> linked_;
    QString runName_;
    quint64 counter_ = 0;
    bool failing_ = false;
    bool beganFailing_ = false;
    bool holdsLeftPage_ = false;
    bool cannotWrite_ = false;
};

// What the user is told when the page cannot be kept for recovery.
[[nodiscard]] QString RecoveryNotKeptText();
// What the user is told when the recovery folder cannot be written.
[[nodiscard]] QString RecoveryFolderNotWritableText(const QString& folder);

// What the user is told when a left page came back without some of its
// pictures: missing of all were left out.
[[nodiscard]] QString RecoveryIncompleteText(std::size_t missing, std::size_t all);
