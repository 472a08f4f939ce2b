// What the page makes of something dragged onto it, as plain functions: the
// files a file manager drags, the picture a browser drags, a layout file,
// and where the pictures will land.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

struct DropRequest {
    enum class Kind {
        Pictures,     // local files, in the order dragged, each read as a picture
        Layout,       // one layout file, opened as Open layout opens it
        PictureData,  // a picture's bytes with no file of their own (a browser's)
        Refused,      // nothing the page takes; refusal says why
    };
    Kind kind = Kind::Refused;
    QStringList files;
    QString refusal;
};

// What data brings: its local files (a layout, with layoutSuffix as its
// ending, only alone), else a picture's bytes, else a refusal in the user's
// words. A link to another computer is refused, never downloaded, and so is
// a drag that mixes one with local files.
[[nodiscard]] DropRequest ReadDrop(const QMimeData* data, const QString& layoutSuffix);

// The frame of one picture dropped at the given point of the page: the size
// a newly placed picture takes, centred on the point.
[[nodiscard]] QRect DroppedFrame(QPoint at, QSize picture);

// Where the request's pictures will land on a page of the given size when
// dropped at the given point: one picture around the point, several in the
// cells a batch of that many takes, a layout over the whole page; none for
// a refusal.
[[nodiscard]] std::vector<QRect> DropLandingPlaces(const DropRequest& request, QPoint at, QSize page);
