#include "orvimg/picture_convert.h"

#include "orvimg/replacing_file.h"
#include "orvimg/vips_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvimg {

namespace {

struct OpenFile {
    explicit OpenFile(const char* path) : descriptor(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor;
};

} // namespace

bool convertPicture(const char* source, const char* destination, QuarterTurn turn)
{
    if (!source || !destination || !*source || !*destination)
        return false;
    ReplacingFile file(destination);
    return file.isOpen() && convertPictureInto(source, file.descriptor(), turn) && file.commit();
}

bool convertPictureInto(const char* source, int destination, QuarterTurn turn)
{
    if (!source || !*source || destination < 0)
        return false;
    {
        OpenFile file(source);
        struct stat status {};
        if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        // The library's own bitmaps (the scratch file, a turned picture)
        // are copied or turned directly; the general decoder is not needed.
        PlainBitmap bitmap;
        switch (inspectPlainBitmap(file.descriptor, bitmap)) {
        case PlainBitmapCheck::Plain:
            return rewritePlainBitmap(bitmap, destination, turn);
        case PlainBitmapCheck::Broken:
            return false;
        case PlainBitmapCheck::NotPlain:
            break;
        }
    }
    if (!startVips())
        return false;
    ImagePtr picture = loadPicture(source, turn);
    if (!picture)
        return false;
    ImagePtr bitmap = toBitmapColours(picture.get());
    return bitmap && writeBitmapInto(bitmap.get(), destination);
}

} // namespace orvimg
