// The page bitmap's work done by libvips alone, for comparison: each photo
// made at its rectangle's size by vips_thumbnail (shrink-on-load, then
// Lanczos3), inserted into a white page, the page written as a binary PPM
// (the same 3 bytes a pixel as the page bitmap).
//
//   vips_page_bench FOLDER RECTS OUT.ppm   FOLDER/photo_00.jpg .. at the
//                                          rectangles of RECTS (WxH+X+Y a line)
#include <vips/vips8>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]) || argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER RECTS OUT.ppm\n", argv[0]);
        return 2;
    }
    constexpr int Width = 12800;
    constexpr int Height = 16960;
    vips::VImage page = vips::VImage::black(Width, Height, vips::VImage::option()->set("bands", 3)) + 255;
    page = page.cast(VIPS_FORMAT_UCHAR).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    std::ifstream rects(argv[2]);
    std::string line;
    for (int index = 0; std::getline(rects, line); ++index) {
        int width = 0, height = 0, x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%dx%d+%d+%d", &width, &height, &x, &y) != 4)
            return 1;
        char name[32];
        std::snprintf(name, sizeof name, "/photo_%02d.jpg", index);
        const vips::VImage photo = vips::VImage::thumbnail(
            (std::string(argv[1]) + name).c_str(), width,
            vips::VImage::option()->set("height", height)->set("size", VIPS_SIZE_FORCE));
        page = page.insert(photo, x, y);
    }
    page.write_to_file(argv[3]);
    vips_shutdown();
    return 0;
}
