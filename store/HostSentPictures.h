// Pictures sent by GIMP's "Send to Zolleta": each arrives as a file of its
// own in a private folder, which exists only to carry the picture here.
// Such a picture has no file to go back to (the file is removed once the
// picture is in the store), so a layout carries its pixels, as it does a
// clipboard picture's.
#pragma once

#include <QString>

// The folder the plug-in writes to: "zolleta" in the user's cache folder.
[[nodiscard]] QString HostSentFolder();

// Whether path is a picture "Send to Zolleta" wrote into sentFolder.
[[nodiscard]] bool IsHostSentPictureIn(const QString& path, const QString& sentFolder);

// The same for the user's own sent folder.
[[nodiscard]] bool IsHostSentPicture(const QString& path);

// Removes path when it is a sent picture. Called once the picture has been
// read into the store, which keeps its pixels, or refused: either way the
// file has done its job, and GIMP still has the image.
void RemoveHostSentPicture(const QString& path);
