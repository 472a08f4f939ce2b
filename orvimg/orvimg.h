// The graphics library's C interface: picture conversion to Windows bitmaps,
// the quarter turn, the table of readable formats, reading a picture for the
// screen and making it at the size it takes on an output, and scanning.
// Paths and texts are NUL-terminated UTF-8; returned texts belong to the
// library and stay valid until the library is unloaded. Every export other
// than these stays hidden.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define ORVIMG_EXPORT __attribute__((visibility("default")))

// Number N of format entries after entry 0; entries 0 to N exist.
ORVIMG_EXPORT int _FormatTotal(void);
// Description of entry index (0 to N); entry 0, "All picture files", covers
// every readable format. Descriptions hold no "|" and no brackets, so they
// can frame a file dialog's filter. "" outside 0 to N.
ORVIMG_EXPORT const char* _FormatName(int index);
// Main extension of entry index (1 to N), without the dot; "" for entry 0.
ORVIMG_EXPORT const char* _FormatSuffix(int index);
// File-name patterns of entry index (0 to N): lower-case "*.ext" items
// separated by ";" (a Qt filter wants them separated by spaces).
ORVIMG_EXPORT const char* _FormatMask(int index);

// The walls the picture worker reads pictures behind, as it told them when
// it told the format table: "namespaces=<0|1> calls=<0|1>
// landlock=<version>" (namespaces of its own; the system-call filter;
// Landlock's file rules and their version, 0 for none). "" when the worker
// could not be asked.
ORVIMG_EXPORT const char* _WorkerWalls(void);

// Reads the picture at source (first page or frame; turned upright by its
// orientation tag) and writes it to destination as a 24-bit Windows bitmap:
// sRGB, transparency flattened onto white, rows bottom-up. Non-zero on
// success; zero leaves destination untouched and nothing else behind (a
// missing, damaged or non-picture file, or one over 300 megapixels).
// source and destination may be the same path. buffer, mode and flags are
// not used.
ORVIMG_EXPORT int _ConvertPicture(const char* source, const char* destination,
                                  void* buffer, int mode, int flags);
// Results of _ConvertPictureForScreen other than success (1).
#define ORVIMG_UNREADABLE 0      /* no picture the library reads, or a damaged one */
#define ORVIMG_TOO_LARGE (-1)    /* over 300 megapixels */
#define ORVIMG_TOO_SLOW (-2)     /* reading it took longer than a minute */
#define ORVIMG_READER_FAILED (-3) /* the picture reader crashed or ran out of memory */
#define ORVIMG_NOT_WRITTEN (-4)  /* the files could not be written, or the picture worker is missing */
#define ORVIMG_CANCELLED (-5)    /* the caller cancelled it (_WatchForCancel) */
#define ORVIMG_DISK_FULL (-6)    /* no room to write the bitmap (a full disk or quota) */

// What _ConvertPicture does, and beside it, into screenCopy, a reduced copy
// of the converted picture for the screen: the same when its longer side
// fits within screenLimit, otherwise screenLimit on the longer side (each
// pixel the average of the ones it covers), as packed pixels
// (packed_pixels.h). It is made while the picture
// is written, so that nothing has to read a large picture back to show it.
// 1 on success, else one of the reasons above; then neither file changes.
ORVIMG_EXPORT int _ConvertPictureForScreen(const char* source, const char* destination,
                                           const char* screenCopy, int screenLimit);
// Turns the picture at source a quarter turn clockwise and writes it to
// destination as a 24-bit Windows bitmap; width and height are exchanged.
// May work in place. Non-zero on success. buffer and mode are not used.
ORVIMG_EXPORT int _TransformPicture(const char* source, const char* destination,
                                    void* buffer, int mode);

// Makes the calling thread's conversions and turns watch descriptor (the
// read end of a pipe, say): once it is readable the picture worker and
// everything it started are killed at once, nothing is left behind, and the
// call returns ORVIMG_CANCELLED (_ConvertPictureForScreen) or zero. -1 stops
// watching. The descriptor stays the caller's to close.
ORVIMG_EXPORT void _WatchForCancel(int descriptor);
// Makes the picture workers keep their temporary files in folder (on disk:
// turning a large picture needs some 3 bytes a pixel) instead of $TMPDIR,
// and removes the worker folders there and in $TMPDIR that a process that
// has ended left behind. NULL or "" goes back to $TMPDIR.
ORVIMG_EXPORT void _UseWorkFolder(const char* folder);

// Reads the picture at source only as far as the screen needs it: writes
// into screenCopy its reduced copy (as _ConvertPictureForScreen does, upright
// by its orientation tag) and tells in *width and *height the size of the
// whole picture standing upright. Shrink-on-load makes this far quicker than
// a whole conversion. 1 on success, else one of the reasons above; then
// screenCopy does not change.
ORVIMG_EXPORT int _ReadPictureForScreen(const char* source, const char* screenCopy, int screenLimit,
                                        int* width, int* height);
// Writes the picture at source, upright by its orientation tag, into
// destination as a lossless compressed picture (PNG, 8 bits, no
// transparency: flattened onto white; in sRGB, except that a picture of RGB
// colours with an embedded profile keeps its colours and the PNG its
// profile), and beside it its sRGB screen copy; for pictures that have no
// file of their own (clipboard, scanner, host).
// Results and *width, *height as _ReadPictureForScreen.
ORVIMG_EXPORT int _KeepPictureLossless(const char* source, const char* destination, const char* screenCopy,
                                       int screenLimit, int* width, int* height);

// Output sharpening after resampling: an unsharp mask whose radius follows
// the output resolution.
#define ORVIMG_SHARPEN_OFF 0
#define ORVIMG_SHARPEN_LOW 1
#define ORVIMG_SHARPEN_STANDARD 2
#define ORVIMG_SHARPEN_HIGH 3

// Makes the picture at source, upright by its orientation tag and then
// turned quarterTurns (0..3) quarter turns clockwise, at exactly width x
// height pixels in one resampling from the original (shrink-on-load where it
// is exact, Lanczos3 for the rest of a reduction, bicubic for an enlargement),
// sharpened as asked for an output of dpi pixels per inch, and writes the
// part of it at cropLeft, cropTop of cropWidth x cropHeight (within width x
// height) into destination as a 24-bit Windows bitmap (sRGB, transparency
// flattened onto white). Results as _ConvertPictureForScreen; on anything
// but 1 destination does not change.
ORVIMG_EXPORT int _RenderPicture(const char* source, int quarterTurns, int width, int height, int cropLeft,
                                 int cropTop, int cropWidth, int cropHeight, int sharpening, int dpi,
                                 const char* destination);

// How colours outside what the printer can print are brought in: perceptual
// compresses all colours together and keeps their relations; relative
// colorimetric keeps the colours the printer can print as they are and moves
// the rest to the nearest it can.
#define ORVIMG_INTENT_PERCEPTUAL 0
#define ORVIMG_INTENT_RELATIVE 1

// What _RenderPicture does, with the colours for a printer: when
// outputProfile names an RGB ICC profile file, the picture is converted
// once, after resampling and before sharpening, from its embedded profile
// (sRGB when it has none) to that profile, with intent (ORVIMG_INTENT_*)
// and black-point compensation when blackPointCompensation is non-zero;
// destination then holds the printer's colours. NULL or "" is sRGB, as
// _RenderPicture. A profile that cannot be read, or one that is not RGB,
// makes the picture ORVIMG_UNREADABLE.
ORVIMG_EXPORT int _RenderPictureForPrinter(const char* source, int quarterTurns, int width, int height,
                                           int cropLeft, int cropTop, int cropWidth, int cropHeight,
                                           int sharpening, int dpi, const char* outputProfile, int intent,
                                           int blackPointCompensation, const char* destination);

// What _RenderPictureForPrinter does, with the part's rows written down
// the pipe rows (its writing end) as they are made instead of into a file:
// top row first, each cropWidth blue-green-red pixels, without header or
// padding. The caller reads them as they come, from another thread, and
// closes rows after the call; the rows are whole only when it returns 1.
ORVIMG_EXPORT int _RenderPictureRowsForPrinter(const char* source, int quarterTurns, int width, int height,
                                               int cropLeft, int cropTop, int cropWidth, int cropHeight,
                                               int sharpening, int dpi, const char* outputProfile, int intent,
                                               int blackPointCompensation, int rows);

// Lets the user choose the scanner that the next scans use (kept in
// orvimg.ini in the user's configuration folder). Non-zero when a scanner
// was chosen.
ORVIMG_EXPORT int _ChooseDevice(int reserved);
// Scans one page, in colour at 300 dpi where the scanner offers it, from the
// chosen scanner (else the first one found), with a progress dialog and
// Cancel, and writes it to destination as a 24-bit Windows bitmap. When
// nothing is scanned (no scanner, Cancel, an error) the file at destination
// is removed. Non-zero when a page was written.
ORVIMG_EXPORT int _AcquireImage(int reserved, const char* destination);

#ifdef __cplusplus
}
#endif
