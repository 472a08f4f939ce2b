// Rules of the clipboard commands, as plain functions.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QRect>
#include <QSize>

#include "store/StoredPicture.h"

#include <functional>

class QMimeData;
class TForm1;

// The size of a newly placed picture's first frame; a copied frame of exactly
// this size leaves pasted pictures at the size they were placed with.
inline constexpr QSize PlacedFrameSize{150, 150};

// How far each paste goes right of and below the previous one.
inline constexpr int PasteOffset = 4;

// The paste frame after one more paste: moved right and down by PasteOffset.
[[nodiscard]] QRect NextPasteFrame(QRect pasteFrame);

// Where a pasted picture's frame goes, given the (already advanced) paste
// frame, the size the picture was placed with and the picture's width to
// height. The paste frame's place and width are taken; so is its height
// while the picture fits it (a cut picture coming back), within a pixel of
// rounding. A picture of other proportions gets the height of its own
// proportions instead of being stretched into the frame.
[[nodiscard]] QRect PastedFrame(QRect pasteFrame, QSize placedSize, double widthToHeight);

// The first picture the clipboard's data holds: Qt's own picture when it has
// one, otherwise the first of its image formats, in the data's own order,
// that can be read (PNG, JPEG, bitmap, SVG ...). Null when there is none.
[[nodiscard]] QImage PictureFromMimeData(const QMimeData* data);

// A picture as another program put it on the clipboard: the bytes of its
// first image format, in the data's own order, with a file ending for them.
struct EncodedPicture {
    QByteArray bytes;
    QString suffix;  // ".png"
};
[[nodiscard]] EncodedPicture EncodedPictureOf(const QMimeData* data);

// A picture as it goes into a Windows bitmap, which has no transparency:
// transparent parts take the white of the page.
[[nodiscard]] QImage OpaqueOnWhite(const QImage& picture);

// Reads the picture another program put into data (the clipboard's, a
// drop's) as the worker reads a file, or keeps it as it came when it came
// decoded; use gets it once it is in the picture store, and a refusal is
// told under shownName. False when data holds no picture at all.
bool ReadForeignPicture(TForm1& form, const QMimeData* data, const QString& shownName,
                        std::function<void(const StoredPictureRef&)> use);
