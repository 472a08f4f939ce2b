/*
 * Converts a picture file into a 24-bit bitmap along the shortest path that suits it. The source
 * is first checked through one descriptor, for its kind, its declared size and its completeness; a
 * plain bitmap is then rewritten from that same descriptor, and everything else is opened again by
 * path through libvips. The variant that takes a destination path puts a replacing file around
 * this and commits it only after a conversion that ended as Done.
 */
#include "orvimg/picture_convert.h"

#include "orvimg/declared_data.h"
#include "orvimg/declared_size.h"
#include "orvimg/picture_limits.h"
#include "orvimg/replacing_file.h"
#include "orvimg/vips_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvimg {

namespace {

// Owns the descriptor, hence no copies: two owners would close it twice. It is negative when the
// open failed, which the user of this type has to test.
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

bool fileDeclaresTooLarge(int descriptor)
{
    std::uint8_t header[kDeclaredSizeHeaderBytes];
    const ssize_t length = ::pread(descriptor, header, sizeof header, 0);
    const auto size = length > 0 ? declaredSize(header, static_cast<std::size_t>(length)) : std::nullopt;
    // Sides of zero or less are not allowed sizes either, so they are ruled out first and not
    // reported as too large. At the default limit 20000 x 20000, 400 megapixels, gives true.
    return size && size->width > 0 && size->height > 0 && !pictureSizeAllowed(size->width, size->height);
}

bool convertPicture(const char* source, const char* destination, QuarterTurn turn)
{
    if (!source || !destination || !*source || !*destination)
        return false;
    ReplacingFile file(destination);
    // The order matters: commit runs only after Done. Otherwise the replacing file's destructor
    // removes the new file, and the destination was never touched.
    return file.isOpen() && convertPictureInto(source, file.descriptor(), turn) == ConversionEnd::Done
        && file.commit();
}

ConversionEnd convertPictureInto(const char* source, int destination, QuarterTurn turn, ScreenCopy* screen)
{
    const auto ended = [](bool done) { return done ? ConversionEnd::Done : ConversionEnd::Unreadable; };
    if (!source || !*source || destination < 0)
        return ConversionEnd::Unreadable;
    {
        OpenFile file(source);
        struct stat status {};
        if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            return ConversionEnd::Unreadable;
        // Asked before completeness, so a file that is both oversized and cut short ends as
        // TooLarge.
        if (fileDeclaresTooLarge(file.descriptor))
            return ConversionEnd::TooLarge;
        // Damaged, however whole a loader would make it look.
        if (fileEndsBeforeItsData(file.descriptor, status.st_size))
            return ConversionEnd::Unreadable;
        // The library's own bitmaps (the scratch file, a turned picture)
        // are copied or turned directly; the general decoder is not needed.
        PlainBitmap bitmap;
        switch (inspectPlainBitmap(file.descriptor, bitmap)) {
        case PlainBitmapCheck::Plain:
            // Rows are read through the descriptor held in bitmap, so this has to finish inside
            // the block, before the file closes.
            return ended(rewritePlainBitmap(bitmap, destination, turn, screen));
        case PlainBitmapCheck::Broken:
            return ConversionEnd::Unreadable;
        case PlainBitmapCheck::NotPlain:
            break;
        }
    }
    if (!startVips())
        return ConversionEnd::Unreadable;
    // Tells a picture refused for its size from one that failed to load; both come back as null.
    bool overLimit = false;
    ImagePtr picture = loadPicture(source, turn, &overLimit);
    if (!picture)
        return overLimit ? ConversionEnd::TooLarge : ConversionEnd::Unreadable;
    ImagePtr bitmap = toBitmapColours(picture.get());
    return ended(bitmap && writeBitmapInto(bitmap.get(), destination, screen));
}

} // namespace orvimg
