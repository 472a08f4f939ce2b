/*
 * Decides which picture formats can be offered and which libvips loaders conversion may use, both
 * from one static list of format families. Building a table filters that list by the loader
 * classes registered in the running libvips and by the suffixes they take, while entry 0 gathers
 * the masks of the families that remain. The table can be written as tab-separated text and parsed
 * back into entries. The loader check reads the static list rather than a built table, so its
 * answer does not depend on which loaders are present.
 */
#include "orvimg/format_table.h"

#include "orvimg/vips_runtime.h"

#include <algorithm>
#include <cstring>

namespace orvimg {

namespace {

// ImageMagick's loader has no list of extensions of its own: it takes what
// the formats above leave, found by content. These are the common ones.
constexpr const char* kMagickLoaders[] = {"VipsForeignLoadMagickFile", "VipsForeignLoadMagick7File"};

// A row with a loader is offered only when libvips has that class. A row without one is offered
// unconditionally, unless throughMagick ties it to the presence of an ImageMagick loader.
struct FormatFamily {
    const char* name;
    const char* loader;  // libvips class; nullptr: read by this library itself
    std::vector<const char*> suffixes;
    bool throughMagick = false;
};

const std::vector<FormatFamily>& families()
{
    static const std::vector<FormatFamily> table = {
        {"JPEG image", "VipsForeignLoadJpegFile", {"jpg", "jpeg", "jpe", "jfif"}},
        {"PNG image", "VipsForeignLoadPngFile", {"png"}},
        {"TIFF image", "VipsForeignLoadTiffFile", {"tif", "tiff"}},
        {"GIF image", "VipsForeignLoadNsgifFile", {"gif"}},
        {"WebP image", "VipsForeignLoadWebpFile", {"webp"}},
        {"HEIF image", "VipsForeignLoadHeifFile", {"heic", "heif"}},
        {"AVIF image", "VipsForeignLoadHeifFile", {"avif"}},
        {"JPEG XL image", "VipsForeignLoadJxlFile", {"jxl"}},
        {"JPEG 2000 image", "VipsForeignLoadJp2kFile", {"jp2", "j2k", "j2c", "jpc", "jpt"}},
        {"SVG drawing", "VipsForeignLoadSvgFile", {"svg", "svgz"}},
        {"PDF document, first page", "VipsForeignLoadPdfFile", {"pdf"}},
        {"Portable anymap", "VipsForeignLoadPpmFile", {"pnm", "ppm", "pgm", "pbm"}},
        {"Windows bitmap", nullptr, {"bmp", "dib"}},
        {"Windows icon", nullptr, {"ico", "cur"}, true},
        {"Targa image", nullptr, {"tga"}, true},
        {"PCX image", nullptr, {"pcx"}, true},
        {"Photoshop image", nullptr, {"psd"}, true},
    };
    return table;
}

bool classExists(const char* className)
{
    // GLib returns 0 for a name that was never registered, so libvips must be started before the
    // answer means anything.
    return g_type_from_name(className) != 0;
}

bool magickPresent()
{
    return std::any_of(std::begin(kMagickLoaders), std::end(kMagickLoaders), classExists);
}

// True when the loader class lists ".suffix" among its extensions, or lists
// none at all.
bool loaderTakesSuffix(const char* className, const char* suffix)
{
    // The class must be registered, which buildTable checks first through classExists. Taking a
    // reference makes GLib initialise the class, so that suffs can be read.
    const GType type = g_type_from_name(className);
    auto* foreignClass = static_cast<VipsForeignClass*>(g_type_class_ref(type));
    bool takes = foreignClass->suffs == nullptr;
    // The list ends with a null pointer. A leading dot is skipped and case ignored, so ".JPG"
    // matches "jpg".
    for (const char* const* known = foreignClass->suffs; known && *known && !takes; ++known)
        takes = g_ascii_strcasecmp(*known + (**known == '.' ? 1 : 0), suffix) == 0;
    g_type_class_unref(foreignClass);
    return takes;
}

std::vector<FormatEntry> buildTable(bool vips)
{
    const bool magick = vips && magickPresent();
    // Entry 0 has to exist before the loop, because each accepted family adds its mask to it. Its
    // suffix stays empty, which parseFormatTable later demands.
    std::vector<FormatEntry> table(1);
    table[0].name = "All picture files";
    for (const FormatFamily& family : families()) {
        if (family.throughMagick && !magick)
            continue;
        if (family.loader && (!vips || !classExists(family.loader)))
            continue;
        FormatEntry entry;
        entry.name = family.name;
        for (const char* suffix : family.suffixes) {
            if (family.loader && !loaderTakesSuffix(family.loader, suffix))
                continue;
            // The first suffix that passes becomes the main one, so the order within a family
            // matters.
            if (entry.suffix.empty())
                entry.suffix = suffix;
            // For "jpg" and "jpeg" the mask grows from "*.jpg" to "*.jpg;*.jpeg".
            entry.mask += (entry.mask.empty() ? "*." : ";*.") + std::string(suffix);
        }
        // A loader that takes none of the suffixes drops the family here, before an empty mask
        // could leave a stray ";" in entry 0.
        if (entry.mask.empty())
            continue;
        // This must precede the move below, which empties entry.
        table[0].mask += (table[0].mask.empty() ? "" : ";") + entry.mask;
        table.push_back(std::move(entry));
    }
    return table;
}

} // namespace

std::vector<FormatEntry> loaderFormatTable()
{
    return buildTable(startVips());
}

std::vector<FormatEntry> formatTableWithoutLoaders()
{
    return buildTable(false);
}

std::string formatTableText(const std::vector<FormatEntry>& table)
{
    std::string text;
    // Nothing is escaped, so a tab or line break inside a field would make the text unreadable to
    // parseFormatTable.
    for (const FormatEntry& entry : table)
        text += entry.name + '\t' + entry.suffix + '\t' + entry.mask + '\n';
    return text;
}

std::optional<std::vector<FormatEntry>> parseFormatTable(const std::string& text)
{
    std::vector<FormatEntry> table;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line needs its line break too, so text cut off in the middle of a line is
        // refused.
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(start, end - start);
        const std::size_t firstTab = line.find('\t');
        // A missing first tab is passed on as npos, so the test below covers both tabs. Exactly
        // two are allowed.
        const std::size_t secondTab = firstTab == std::string::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string::npos || line.find('\t', secondTab + 1) != std::string::npos)
            return std::nullopt;
        // With "PNG image", "png" and "*.png" the tabs stand at 9 and 13, and the suffix is the 3
        // characters from 10.
        table.push_back({line.substr(0, firstTab), line.substr(firstTab + 1, secondTab - firstTab - 1),
                         line.substr(secondTab + 1)});
        start = end + 1;
    }
    // Entry 0, covering all the others, always comes first.
    if (table.empty() || !table[0].suffix.empty())
        return std::nullopt;
    return table;
}

bool loaderAccepted(const char* loaderClassName)
{
    if (!loaderClassName)
        return false;
    // The ImageMagick loaders appear in no family, whose loader is null in their case, so they are
    // compared separately.
    for (const char* magickLoader : kMagickLoaders)
        if (std::strcmp(loaderClassName, magickLoader) == 0)
            return true;
    return std::any_of(families().begin(), families().end(), [&](const FormatFamily& family) {
        return family.loader && std::strcmp(family.loader, loaderClassName) == 0;
    });
}

} // namespace orvimg
