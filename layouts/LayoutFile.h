// A saved layout: the pictures on the page, where each sits and how it is
// turned, and the page's settings, in one .zolleta file (a ZIP archive with
// layout.json and the pictures the layout carries along).
#pragma once

#include "page/PageSettings.h"
#include "page/PictureView.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One picture of a layout, either a file picture (named by its path) or a
// carried picture (its bytes inside the layout file).
struct LayoutPicture {
    int slot = 0;
    QRect paper;            // place and size on paper in micrometres, from the printable area's top-left
    int quarterTurns = 0;   // 0..3, clockwise
    QString absolutePath;   // a file picture: where it was; empty for a carried picture
    QString relativePath;   // the same from the layout file's folder (worked out when writing)
    QString carriedFile;    // writing: the file whose bytes are carried; reading: where they were extracted
    PictureView view;       // the part shown, of the picture turned, and whether its name is written under it
};

struct Layout {
    DisplayUnit unit = DisplayUnit::Inches;
    bool grid = false;
    PaperOrientation orientation = PaperOrientation::Portrait;
    std::vector<LayoutPicture> pictures;
};

// Why a layout could not be read; each has its own text for the user
// (Stopped, by the caller's own progress, needs none shown).
enum class LayoutFailure { None, CannotOpen, NotALayout, Damaged, NewerVersion, Stopped };

struct LayoutReading {
    std::optional<Layout> layout;
    LayoutFailure failure = LayoutFailure::None;
    QString error;
};

// Writes layout to path through a temporary file beside it that is flushed
// to disk and then renamed into place, so that a failure leaves the old file
// untouched and no temporary file behind; returns "" or a reason for the user.
[[nodiscard]] QString WriteLayoutFile(const QString& path, const Layout& layout);

// How far extracting a layout's carried pictures has come, in thousandths
// of their bytes (total 0: nothing to extract); false stops the reading.
using LayoutProgress = std::function<bool(int done, int total)>;

struct LayoutReadingOptions {
    // Called on the reading thread before the first picture is written and
    // then as each part of it is; may be left empty.
    LayoutProgress progress;
    // The bytes free in the extract folder; empty: what its file system
    // reports. A caller that needs room for more than the pictures (their
    // conversion, say) can report less.
    std::function<qint64(const QString& extractFolder)> freeBytes;
};

// Reads the layout at path, extracting its carried pictures into
// extractFolder under names of its own choosing; on any failure, and when
// the progress stops it (LayoutFailure::Stopped), there is no layout and
// nothing is left in extractFolder. Each carried picture has an archive
// member of its own; before anything is written, the members' declared
// sizes must each fit a picture and together fit the free space, and a
// member that holds more than it declares is refused as damaged. Uses no
// window or screen resource, so it may run on any thread.
[[nodiscard]] LayoutReading ReadLayoutFile(const QString& path, const QString& extractFolder,
                                           const LayoutReadingOptions& options = {});

// Where a picture of a read layout is now: from the layout's folder when that
// file exists (a folder moved with its layout), else at its old absolute
// path; else whichever of them is there but is no file (to be refused as
// such); else "" (missing). A carried picture is where it was extracted.
[[nodiscard]] QString LocatePicture(const LayoutPicture& picture, const QString& layoutFolder);

inline constexpr int MostRecentLayouts = 5;

// The recent layouts with path put first, without duplicates (the same file
// written differently), at most MostRecentLayouts of them.
[[nodiscard]] QStringList WithRecentLayout(QStringList recent, const QString& path);
