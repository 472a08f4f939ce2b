// The graphics library's C interface: picture conversion to Windows bitmaps,
// the quarter turn, the table of readable formats, and scanning.
// Paths and texts are NUL-terminated UTF-8; returned texts belong to the
// library and stay valid until the next call of the same function.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define ORVIMG_EXPORT __attribute__((visibility("default")))

// Number N of format entries after entry 0; entries 0 to N exist.
ORVIMG_EXPORT int _FormatTotal(void);
// Description of entry index (0 to N); entry 0 covers every readable format.
ORVIMG_EXPORT const char* _FormatName(int index);
// Extension of entry index (1 to N), without the dot.
ORVIMG_EXPORT const char* _FormatSuffix(int index);
// File-name pattern(s) of entry index (0 to N), separated by ";".
ORVIMG_EXPORT const char* _FormatMask(int index);

// Reads the picture at source and writes it to destination as a 24-bit
// Windows bitmap. Non-zero on success; zero leaves destination untouched.
// source and destination may be the same path.
ORVIMG_EXPORT int _ConvertPicture(const char* source, const char* destination,
                                  void* buffer, int mode, int flags);
// Turns the bitmap at source a quarter turn and writes it to destination.
ORVIMG_EXPORT int _TransformPicture(const char* source, const char* destination,
                                    void* buffer, int mode);

// Lets the user choose the scanner that the next scans use.
ORVIMG_EXPORT int _ChooseDevice(int reserved);
// Scans one page into destination; when nothing is scanned the file at
// destination is removed.
ORVIMG_EXPORT int _AcquireImage(int reserved, const char* destination);

#ifdef __cplusplus
}
#endif
