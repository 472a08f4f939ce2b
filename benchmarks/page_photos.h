// The 64 photos the page benchmarks place: FOLDER/photo_00.jpg .. _63.jpg,
// kept in a picture store as the store keeps picture files, each in a frame
// of an eight by eight grid of portrait frames of 3 : 4 on the preview.
#pragma once

#include "output/PageOutput.h"
#include "store/PictureStore.h"

#include <QRect>
#include <QString>
#include <cstdio>
#include <optional>

inline constexpr int PagePhotos = 64;

// Frame index of a grid whose cells are cellWidth x cellHeight preview
// pixels, the frame 2 pixels in from the cell's corner.
inline QRect PhotoFrame(int index, int cellWidth, int cellHeight)
{
    return QRect(index % 8 * cellWidth + 2, index / 8 * cellHeight + 2, 36, 48);
}

// The page of the photos kept in store in their frames on a preview of
// previewSize, for an output of outputSize; nothing when one cannot be kept.
inline std::optional<PageRequest> KeepPagePhotos(PictureStore& store, const QString& folder, int cellWidth,
                                                 int cellHeight, QSize previewSize, QSize outputSize)
{
    PageRequest request;
    request.previewSize = previewSize;
    request.outputSize = outputSize;
    request.workFolder = store.Folder();
    for (int index = 0; index < PagePhotos; ++index) {
        const QString path = folder + QStringLiteral("/photo_%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
        const QString kept = store.NewFileName(QStringLiteral(".jpg"));
        if (!LinkOrCopy(path, kept)) {
            std::fprintf(stderr, "cannot keep %s\n", qPrintable(path));
            return std::nullopt;
        }
        request.pictures.push_back({PhotoFrame(index, cellWidth, cellHeight),
                            std::make_shared<StoredPicture>(kept, QSize(), QString(), PictureOrigin{path, 0})});
    }
    return request;
}
