/*
 * Sorts what a drag carries into one kind of request, then works out the rectangles its pictures
 * will cover. ReadDrop comes first; DropLandingPlaces needs just the kind and the number of files
 * from its result, so places are known before a picture is decoded. No state is kept between
 * calls.
 */
#include "page/DropRules.h"

#include "page/BatchLayout.h"
#include "page/ImageSlots.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// Goes by format names and decodes nothing, so true does not promise a readable picture.
bool CarriesPictureBytes(const QMimeData* data)
{
    if (data->hasImage())
        return true;
    for (const QString& format : data->formats())
        if (format.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

}  // namespace

DropRequest ReadDrop(const QMimeData* data, const QString& layoutSuffix)
{
    DropRequest request;
    if (!data) {
        request.refusal = QStringLiteral("Only pictures and layouts can be dropped on the page.");
        return request;
    }
    QStringList files;
    QString remote;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
        else if (remote.isEmpty())
            remote = url.toDisplayString();
    }
    // A browser's picture comes with its address and, beside it, its bytes:
    // the bytes are taken, the address is not fetched.
    if (files.isEmpty() && CarriesPictureBytes(data)) {
        request.kind = DropRequest::Kind::PictureData;
        return request;
    }
    // Local files dragged together with a remote address also end here, since picture bytes count
    // only when there are no files.
    if (!remote.isEmpty()) {
        request.refusal = QStringLiteral("“%1” is not on this computer: only files on this computer can be "
                                         "dropped, nothing is downloaded.")
                              .arg(remote);
        return request;
    }
    if (files.isEmpty()) {
        request.refusal = QStringLiteral("Only pictures and layouts can be dropped on the page.");
        return request;
    }
    int layouts = 0;
    // QFileInfo::suffix gives the ending without its dot, so layoutSuffix must come without one
    // too.
    for (const QString& file : files)
        if (QFileInfo(file).suffix().compare(layoutSuffix, Qt::CaseInsensitive) == 0)
            ++layouts;
    if (layouts > 0 && files.size() > 1) {
        request.refusal = QStringLiteral("A layout replaces the whole page: drop it alone, without other files.");
        return request;
    }
    // One layout among three files was refused above, as were two layouts, so layouts is 0 or 1
    // here and files is not empty.
    request.kind = layouts == 1 ? DropRequest::Kind::Layout : DropRequest::Kind::Pictures;
    request.files = files;
    return request;
}

QRect DroppedFrame(QPoint at, QSize picture)
{
    const QSize size = FirstFrameSize(picture.width(), picture.height());
    return QRect(at - QPoint(size.width() / 2, size.height() / 2), size);
}

std::vector<QRect> DropLandingPlaces(const DropRequest& request, QPoint at, QSize page)
{
    switch (request.kind) {
    case DropRequest::Kind::Refused: return {};
    case DropRequest::Kind::Layout: return {QRect(QPoint(0, 0), page)};
    // The picture's size is not known yet: QSize() hands -1 for both sides to FirstFrameSize,
    // which must accept that.
    case DropRequest::Kind::PictureData: return {DroppedFrame(at, QSize())};
    case DropRequest::Kind::Pictures: break;
    }
    const int count = int(request.files.size());
    if (count == 1)
        return {DroppedFrame(at, QSize())};
    const BatchGrid grid = BatchGridFor(count, page);
    std::vector<QRect> cells;
    // Cells follow the order of files, each narrowed by BatchCellMargin on all four sides.
    for (int index = 0; index < count; ++index)
        cells.push_back(BatchCell(grid, page, index).adjusted(BatchCellMargin, BatchCellMargin, -BatchCellMargin,
                                                              -BatchCellMargin));
    return cells;
}
