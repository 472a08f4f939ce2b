// Rules of the layout commands, as plain functions.
#pragma once

#include "layouts/LayoutFile.h"
#include "page/PageSettings.h"
#include "page/SlotTable.h"
#include "store/StoredPicture.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The layout of a page: a picture read from a file is named by that file
// with the turns it has had since; any other carries the store's original
// with the turns it needs.
[[nodiscard]] Layout LayoutOfPage(const std::vector<PlacedPicture>& pictures, const PageSettings& settings);

[[nodiscard]] PageSettings SettingsOfLayout(const Layout& layout);

// What the layout dialogs offer.
inline constexpr char LayoutFilter[] = "Zolleta layouts (*.zolleta);;All Files (*)";
inline constexpr char LayoutSuffix[] = "zolleta";

// Where the layout dialogs open: the folder of the newest recent layout, or
// the dialog's own default when there is none.
[[nodiscard]] QString LayoutDialogFolder(const QStringList& recentLayouts);

// The recent layouts menu's item for the layout at path, numbered from 1
// for the keyboard.
[[nodiscard]] QString RecentLayoutCaption(int number, const QString& path);

// The message that names the pictures of a layout that could not be placed;
// `nonePlaced` when the page was therefore left as it was.
[[nodiscard]] QString MissingPicturesText(const QString& layoutPath, const QStringList& missing, bool nonePlaced);

// A picture of an opened layout, read and turned, waiting for its slot.
struct OpenedPicture {
    int slot;
    QRect paper;  // micrometres
    StoredPictureRef picture;
    PictureView view;
};

// What reading a layout and its pictures off the window's thread brought.
struct OpenedLayout {
    LayoutReading reading;
    std::vector<OpenedPicture> opened;
    QStringList missing;
};
