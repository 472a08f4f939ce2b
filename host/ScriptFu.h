// The Script-Fu programs the bridges hand to GIMP. GIMP runs a script
// later than it accepts it and reports nothing back, so each script ends by
// writing a status file of its own: "ok", or "error: " and why. The status
// file exists, empty, while the bridge waits; a script that finds it gone
// writes nothing.
#pragma once

#include <QString>

namespace host {

// text as a Script-Fu string literal, quotes included. Backslashes, quotes
// and line breaks are escaped, so that no file name can end the string
// early and become script.
[[nodiscard]] QString ScriptFuString(const QString& text);

// Writes the user's image, flattened on white as GIMP shows it, to
// bitmapPath as a 24-bit Windows bitmap, without changing the image or the
// user's colours. The user's image is the one last sent with "Send to
// Zolleta" while it is open, otherwise the newest open image.
[[nodiscard]] QString GetBufferScript(const QString& bitmapPath, const QString& statusPath);

// Opens picturePath in GIMP as a new image in a window of its own.
[[nodiscard]] QString SetBufferScript(const QString& picturePath, const QString& statusPath);

// The name of the GIMP-wide note in which "Send to Zolleta" keeps the id of
// the image it sent.
inline constexpr char SentImageNote[] = "zolleta-sent-image";

}  // namespace host
