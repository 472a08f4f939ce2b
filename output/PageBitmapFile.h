// Renders the page into a 24-bit Windows bitmap file band by band: only a
// few megabytes of the page are in memory at any time, whatever its size.
#pragma once

#include <QColor>
#include <QString>
#include <functional>

class PageRenderer;

enum class BitmapOutcome { Written, Cancelled, Failed };

struct BitmapResult {
    BitmapOutcome outcome = BitmapOutcome::Failed;
    QString error;  // why it failed, in the words of the system where it helps
};

// Told how many of the page's rows are done; returns false to stop.
using RenderProgress = std::function<bool(int rowsDone, int rowsTotal)>;

inline constexpr qint64 DefaultBandBytes = 4 * 1024 * 1024;

// Fills a bitmap of the renderer's output size with the paper colour, draws
// the pictures onto it and writes it to path, replacing what was there. The
// file is written completely or not at all: on failure or Cancel the old
// file stays as it was.
[[nodiscard]] BitmapResult WritePageBitmap(const QString& path, PageRenderer& page, const QColor& paper,
                                           const RenderProgress& progress = {},
                                           qint64 bandBytes = DefaultBandBytes);
