// Placeholder until the libvips-based library lands.
#include "orvimg/orvimg.h"

int _FormatTotal(void) { return 0; }
const char* _FormatName(int) { return "All picture files"; }
const char* _FormatSuffix(int) { return ""; }
const char* _FormatMask(int) { return "*.bmp"; }
int _ConvertPicture(const char*, const char*, void*, int, int) { return 0; }
int _TransformPicture(const char*, const char*, void*, int) { return 0; }
int _ChooseDevice(int) { return 0; }
int _AcquireImage(int, const char*) { return 0; }
