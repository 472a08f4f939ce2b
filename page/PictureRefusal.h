// Why a picture was not placed, told in the status line for a few seconds
// (page/StatusNotice.h): the page places nothing silently, and a message box
// for each would interrupt a batch of pictures, which instead lists its
// refused files in one message once its last picture has come.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PictureStore;
class QFontMetrics;

// Their reasons are listed in this order in PictureRefusalText.
enum class PictureRefusal {
    NoSuchFile,
    CannotOpen,
    Unreadable,
    TooLarge,
    TooSlow,
    ReaderFailed,
    NotStored,
    DiskFull,
    PageFull,
    StoreNotWritable,
    NotAFile,
};

// The refusal that a result of the graphics library's conversion stands for
// (anything but success), given whether the file exists and can be read.
[[nodiscard]] PictureRefusal RefusalOfConversion(int result, bool fileExists, bool fileReadable);

// Why a picture could not go into store (missing, not ready, or refusing a
// write): its folder cannot be written, or (for want of a better reason) no
// room.
[[nodiscard]] PictureRefusal RefusalOfStore(const PictureStore* store);

// A path to be read as a picture that is no regular file: missing, or a
// pipe, a device, a folder, or a file of the kernel's (/proc, /sys) whose
// size says nothing of what reading gives. Nothing for a regular file.
[[nodiscard]] std::optional<PictureRefusal> RefusalOfFileKind(const QString& path);

// The status line's text for a picture file that was not placed.
[[nodiscard]] QString PictureRefusalText(const QString& fileName, PictureRefusal refusal);

// The same text fitted to width pixels of a line in metrics' font, so that
// the reason always reads whole: the whole text where it fits; else the file
// name shortened in its middle, as long as some of it is left to recognise;
// else the text without the name; else the reason alone, which is what is
// left to show when even that is wider than the line.
[[nodiscard]] QString FittedRefusalText(const QString& fileName, PictureRefusal refusal, const QFontMetrics& metrics,
                                        int width);

// Lines for a message box, one under another after a line break each; a
// box of 64 lines would not fit the screen, so past the first 16 the rest
// are counted ("… and 5 more").
[[nodiscard]] QString ListedForMessage(const QStringList& lines);

// The message after a batch of pictures (chosen or named together) in which
// some were not placed: how many of the batch, then each refused file with
// its reason as the status line told it.
[[nodiscard]] QString RefusedPicturesText(const QStringList& refusals, int batchSize);
