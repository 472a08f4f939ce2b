// Rules of the exact-coordinates editor, as plain functions.
#pragma once

#include "page/SlotTable.h"

#include <QPoint>
#include <Qt>
#include <QRect>
#include <QSize>

#include <memory>

// Where the editor panel goes for a frame: at the frame's top-left corner,
// pulled left and up so that it lies on the page where the page is large
// enough, and never above or left of the page.
[[nodiscard]] QPoint EditorPlacement(QRect frame, QSize page, QSize panel);

// Above this many preview pixels a typed width resizes the frame; a narrower
// one only moves it.
inline constexpr double SmallestTypedWidth = 10.0;

// The frame on paper (micrometres) after Ok, from the four fields in the
// display unit: placed at the typed left and top, and sized to the typed
// width and height when the width and half a preview pixel are above
// SmallestTypedWidth preview pixels at previewScale; each value the nearest micrometre, so that what
// is typed is what prints.
[[nodiscard]] QRect PaperFromFields(QRect paper, double left, double top, double width, double height,
                                    bool millimetres, double previewScale);

// What the fields show of a frame on paper, in the display unit.
struct EditorFields {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};
[[nodiscard]] EditorFields FieldsOfPaper(const QRect& paper, bool millimetres);

// The picture the editor shows: its slot, and the stored picture that lay
// in it when the editor was filled. Another picture can take the slot while
// the editor is open (undo, a removal and a new picture), so the slot alone
// does not name it.
struct EditedPicture {
    int slot = -1;
    std::weak_ptr<const StoredPicture> picture;
};

// The slot of the picture the editor shows while that picture is still in
// it; -1 once it has gone.
[[nodiscard]] int SlotStillShown(const EditedPicture& shown, const SlotArray& slots);

// What a key typed in the editor does: Return and the keypad's Enter apply
// the fields, Escape closes the editor, every other key belongs to the
// field or button that has the focus. A Return with Ctrl, Shift or Alt held
// is no Return for the editor, as in a dialog.
enum class EditorKey { Apply, Close, Type };
[[nodiscard]] EditorKey EditorKeyRole(int key, Qt::KeyboardModifiers modifiers);
