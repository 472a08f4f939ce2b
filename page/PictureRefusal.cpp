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
    const char* reason = "";
    switch (refusal) {
    case PictureRefusal::NoSuchFile:
        reason = "no such file";
        break;
    case PictureRefusal::CannotOpen:
        reason = "it cannot be opened";
        break;
    case PictureRefusal::Unreadable:
        reason = "not a picture Zolleta can read, or damaged";
        break;
    case PictureRefusal::TooLarge:
        reason = "larger than 300 megapixels";
        break;
    case PictureRefusal::TooSlow:
        reason = "reading it took too long";
        break;
    case PictureRefusal::ReaderFailed:
        reason = "the picture reader failed on it";
        break;
    case PictureRefusal::NotStored:
        reason = "it could not be stored (disk full?)";
        break;
    case PictureRefusal::PageFull:
        reason = "the page holds 64 pictures";
        break;
    }
    return QStringLiteral("%1 not placed: %2").arg(fileName, QLatin1String(reason));
}
