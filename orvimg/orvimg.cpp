// The library's exported C entry points; each hands over to the part that
// does the work.
#include "orvimg/orvimg.h"

#include "orvimg/temporary_folder.h"
#include "orvimg/worker_conversion.h"
#include "orvimg/worker_formats.h"
#include "orvimg/worker_location.h"
#include "orvimg/scan/scan_dialogs.h"

namespace {

// Translates between plain C values and the library's own types, so that no C++ type crosses the
// exported interface. The format calls look entries up in one shared table and return pointers
// into it. The picture calls pack their arguments, ask for the worker beside the library and wait
// for its outcome, which leaves either as a bare 1 or 0 or as a code from resultOf. Calls that
// also report a size pass that code on to tellSize. The scanning calls name no worker and answer 1
// or 0.
const orvimg::FormatEntry* formatEntry(int index)
{
    const auto& table = orvimg::formatTable();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

int resultOf(orvimg::WorkerConversion conversion)
{
    // The switch has no default, so a compiler that checks enum switches can point out an outcome
    // added later without a code. Until it gets a case, such an outcome comes out as
    // ORVIMG_NOT_WRITTEN.
    switch (conversion) {
    case orvimg::WorkerConversion::Converted:
        return 1;
    case orvimg::WorkerConversion::Unreadable:
        return ORVIMG_UNREADABLE;
    case orvimg::WorkerConversion::TooLarge:
        return ORVIMG_TOO_LARGE;
    case orvimg::WorkerConversion::TooSlow:
        return ORVIMG_TOO_SLOW;
    case orvimg::WorkerConversion::ReaderFailed:
        return ORVIMG_READER_FAILED;
    case orvimg::WorkerConversion::Cancelled:
        return ORVIMG_CANCELLED;
    case orvimg::WorkerConversion::DiskFull:
        return ORVIMG_DISK_FULL;
    case orvimg::WorkerConversion::NotWritten:
        break;
    }
    return ORVIMG_NOT_WRITTEN;
}

// Either pointer may be null when the caller does not want that side. On failure both sides become
// 0, because the size can be known before the copy fails: writeScreenCopyOf sets it first.
void tellSize(int result, const orvimg::PictureSize& size, int* width, int* height)
{
    if (width)
        *width = result == 1 ? size.width : 0;
    if (height)
        *height = result == 1 ? size.height : 0;
}

} // namespace

const char* _WorkerWalls(void)
{
    // The pointer outlives this call only if workerWalls returns a reference to a lasting string;
    // a string returned by value would be gone at once.
    return orvimg::workerWalls().c_str();
}

int _FormatTotal(void)
{
    // Entry 0 is left out of the count, so a table of 41 entries gives 40 and callers loop from 0
    // to 40 inclusive.
    return static_cast<int>(orvimg::formatTable().size()) - 1;
}

const char* _FormatName(int index)
{
    const auto* entry = formatEntry(index);
    // An index outside the table gives an empty text, never null, so callers can use the result
    // unchecked.
    return entry ? entry->name.c_str() : "";
}

const char* _FormatSuffix(int index)
{
    const auto* entry = formatEntry(index);
    return entry ? entry->suffix.c_str() : "";
}

const char* _FormatMask(int index)
{
    const auto* entry = formatEntry(index);
    return entry ? entry->mask.c_str() : "";
}

int _ConvertPicture(const char* source, const char* destination, void*, int, int)
{
    // The reason for a failure is lost here; _ConvertPictureForScreen keeps it.
    return orvimg::convertInWorker(orvimg::workerBesideLibrary(), source, destination,
                                   orvimg::QuarterTurn::None) ? 1 : 0;
}

int _ConvertPictureForScreen(const char* source, const char* destination, const char* screenCopy, int screenLimit)
{
    const orvimg::ScreenCopyRequest screen {screenCopy, screenLimit};
    return resultOf(orvimg::convertWithWorker(orvimg::workerBesideLibrary(), source, destination,
                                              orvimg::QuarterTurn::None, &screen));
}

int _ReadPictureForScreen(const char* source, const char* screenCopy, int screenLimit, int* width, int* height)
{
    orvimg::PictureSize size;
    // The call must finish before tellSize runs, since it fills size by reference.
    const int result = resultOf(orvimg::screenCopyWithWorker(orvimg::workerBesideLibrary(), source,
                                                             {screenCopy, screenLimit}, size));
    tellSize(result, size, width, height);
    return result;
}

int _KeepPictureLossless(const char* source, const char* destination, const char* screenCopy, int screenLimit,
                         int* width, int* height)
{
    orvimg::PictureSize size;
    const int result = resultOf(orvimg::losslessCopyWithWorker(orvimg::workerBesideLibrary(), source, destination,
                                                               {screenCopy, screenLimit}, size));
    tellSize(result, size, width, height);
    return result;
}

int _RenderPicture(const char* source, int quarterTurns, int width, int height, int cropLeft, int cropTop,
                   int cropWidth, int cropHeight, int sharpening, int dpi, const char* destination)
{
    // The fields are filled by position, and swapped integers would still compile. Width, height
    // and crop describe the picture after the turn: with one quarter turn, 2000 x 3000 is
    // resampled at 3000 x 2000 and then turned. renderRequestValid refuses a crop past the edge:
    // at width 1000, cropLeft 200 allows cropWidth 800 but not 801.
    const orvimg::RenderRequest request {quarterTurns, width, height, cropLeft, cropTop, cropWidth, cropHeight,
                                         sharpening, dpi, {}};
    return resultOf(orvimg::renderWithWorker(orvimg::workerBesideLibrary(), source, request, destination));
}

int _RenderPictureForPrinter(const char* source, int quarterTurns, int width, int height, int cropLeft,
                             int cropTop, int cropWidth, int cropHeight, int sharpening, int dpi,
                             const char* outputProfile, int intent, int blackPointCompensation,
                             const char* destination)
{
    const orvimg::RenderRequest request {quarterTurns, width, height, cropLeft, cropTop, cropWidth, cropHeight,
                                         sharpening, dpi,
                                         {outputProfile ? outputProfile : "", intent, blackPointCompensation != 0}};
    return resultOf(orvimg::renderWithWorker(orvimg::workerBesideLibrary(), source, request, destination));
}

int _RenderPictureRowsForPrinter(const char* source, int quarterTurns, int width, int height, int cropLeft,
                                 int cropTop, int cropWidth, int cropHeight, int sharpening, int dpi,
                                 const char* outputProfile, int intent, int blackPointCompensation, int rows)
{
    const orvimg::RenderRequest request {quarterTurns, width, height, cropLeft, cropTop, cropWidth, cropHeight,
                                         sharpening, dpi,
                                         {outputProfile ? outputProfile : "", intent, blackPointCompensation != 0}};
    // A complete result is cropWidth x cropHeight x 3 bytes, so 100 x 50 pixels make 15000. Strips
    // already sent cannot be taken back when a later one fails.
    return resultOf(orvimg::renderRowsWithWorker(orvimg::workerBesideLibrary(), source, request, rows));
}

int _TransformPicture(const char* source, const char* destination, void*, int)
{
    return orvimg::convertInWorker(orvimg::workerBesideLibrary(), source, destination,
                                   orvimg::QuarterTurn::Clockwise) ? 1 : 0;
}

void _WatchForCancel(int descriptor)
{
    orvimg::watchForCancel(descriptor);
}

void _UseWorkFolder(const char* folder)
{
    // Null and the empty text become one case here, before a string is made from the pointer.
    orvimg::useWorkFolder(folder ? folder : "");
}

int _ChooseDevice(int)
{
    return orvimg::chooseScanner() ? 1 : 0;
}

int _AcquireImage(int, const char* destination)
{
    return orvimg::acquirePage(destination) ? 1 : 0;
}
