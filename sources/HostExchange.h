// Rules of the picture exchange with the host paint program, as plain
// functions.
#pragma once

#include <QRect>
#include <QString>

// The exchange bitmap and the two bridge programs that move it to and from
// the host. The bridges lie in the program's folder and run in the
// exchange folder.
inline constexpr char ExchangeFileName[] = "orvimg.bmp";
inline constexpr char GetBufferBridge[] = "orvimg_getbuffer";
inline constexpr char SetBufferBridge[] = "orvimg_setbuffer";

// How often the exchange file is looked for before the host counts as
// silent, one look a second.
inline constexpr int HostPollLooks = 10;
inline constexpr int HostPollIntervalMs = 1000;

// The status line's notice of why the host gave no picture, from the
// bridge's own reason.
[[nodiscard]] QString HostFailureNotice(const QString& reason);

// The folder that holds the exchange file, ending in "/": the program's own
// folder while the program may write there, otherwise the user's private
// folder (an installed copy cannot write beside itself). With no private
// folder either, the program's folder, so that a failure names it.
[[nodiscard]] QString ExchangeFolderFor(const QString& programFolder, const QString& privateFolder);

// The frame on paper (micrometres) a replacing picture gets: the replaced
// frame's place and width, exactly, and a height that gives the new
// picture's proportions, its fraction dropped (and kept within what a frame
// on paper may be).
[[nodiscard]] QRect ReplacedFrame(const QRect& replaced, double newWidthToHeight);
