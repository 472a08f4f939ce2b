// A page's work done by libvips alone, for comparison: each photo made at
// its rectangle's size by vips_thumbnail (shrink-on-load, then Lanczos3),
// inserted into a white page, the page written to OUT in the format its
// ending names (.ppm: the same 3 bytes a pixel as the page bitmap; .png
// with the fastest compression, for a print queue).
//
//   vips_page_bench FOLDER RECTS WxH OUT   FOLDER/photo_00.jpg .. at the
//                                          rectangles of RECTS (WxH+X+Y a
//                                          line) on a page of W x H
#include <vips/vips8>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    int Width = 0;
    int Height = 0;
    if (VIPS_INIT(argv[0]) || argc != 5 || std::sscanf(argv[3], "%dx%d", &Width, &Height) != 2) {
        std::fprintf(stderr, "usage: %s FOLDER RECTS WxH OUT\n", argv[0]);
        return 2;
    }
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
    const std::string out = argv[4];
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0)
        page.pngsave(out.c_str(), vips::VImage::option()->set("compression", 1));
    else
        page.write_to_file(out.c_str());
    vips_shutdown();
    return 0;
}
