// Why a picture was not placed, told in the status line for a few seconds:
// the page places nothing silently, and a message box would interrupt a
// batch of pictures.
#pragma once

#include <QString>

// Their reasons are listed in this order in PictureRefusalText.
enum class PictureRefusal {
    NoSuchFile,
    CannotOpen,
    Unreadable,
    TooLarge,
    TooSlow,
    ReaderFailed,
    NotStored,
    PageFull,
};

// The refusal that a result of the graphics library's conversion stands for
// (anything but success), given whether the file exists and can be read.
[[nodiscard]] PictureRefusal RefusalOfConversion(int result, bool fileExists, bool fileReadable);

// The status line's text for a picture file that was not placed.
[[nodiscard]] QString PictureRefusalText(const QString& fileName, PictureRefusal refusal);

// How long the status line tells it.
inline constexpr int PictureRefusalShownMs = 6000;
