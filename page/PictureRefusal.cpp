#include "page/PictureRefusal.h"

#include "orvimg/orvimg.h"

PictureRefusal RefusalOfConversion(int result, bool fileExists, bool fileReadable)
{
    if (!fileExists)
        return PictureRefusal::NoSuchFile;
    if (!fileReadable)
        return PictureRefusal::CannotOpen;
    switch (result) {
    case ORVIMG_TOO_LARGE:
        return PictureRefusal::TooLarge;
    case ORVIMG_TOO_SLOW:
        return PictureRefusal::TooSlow;
    case ORVIMG_READER_FAILED:
        return PictureRefusal::ReaderFailed;
    case ORVIMG_NOT_WRITTEN:
        return PictureRefusal::NotStored;
    default:
        return PictureRefusal::Unreadable;
    }
}

QString PictureRefusalText(const QString& fileName, PictureRefusal refusal)
{
    // In the order of PictureRefusal.
    static const char* const reasons[] = {
        "no such file",
        "it cannot be opened",
        "not a picture Zolleta can read, or damaged",
        "larger than 300 megapixels",
        "reading it took too long",
        "the picture reader failed on it",
        "it could not be stored (disk full?)",
        "the page holds 64 pictures",
    };
    return QStringLiteral("%1 not placed: %2").arg(fileName, QLatin1String(reasons[int(refusal)]));
}
