/*
 * Holds the table of listed libraries and turns what each one says about its version into a
 * ProductVersion. Each row carries a probe, which names the file, the way to ask and, where there
 * is one, the function to call. CompanionModuleVersion finds the row by its listed name and hands
 * the numbers from the probe to ProductVersionFromNumbers; ProgramVersion takes the same last step
 * with the build's own version string.
 */
#include "about/CompanionModules.h"

using platform::VersionCall;

namespace {

// The name heads the description too. The about box sorts its lines and its descriptions apart,
// and this shared beginning puts both in the same order.
CompanionModule Module(const char* name, platform::LibraryProbe probe, const char* about)
{
    const QString text = QString::fromLatin1(name);
    return {text, probe, text + QStringLiteral("\n\n") + QString::fromUtf8(about)};
}

}  // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::array<CompanionModule, 9>& CompanionModules()
{
    // SANE and CUPS are read from their file names: SANE's only version
    // call is sane_init, which would start a scanning session, and CUPS has
    // none. libjpeg tells its version only at compile time.
    static const std::array<CompanionModule, 9> modules{
        Module("liborvimg.so", {"liborvimg.so", VersionCall::None},
               "Orvane's graphics library: converts pictures of many formats for Zolleta, turns them by a "
               "quarter and scans them."),
        Module("libvips.so", {"libvips.so", VersionCall::NumberPerPart, "vips_version"},
               "The image processing library with which liborvimg.so reads and converts pictures."),
        Module("libQt6Core", {"libQt6Core.so", VersionCall::Text, "qVersion"},
               "Qt 6, the toolkit that draws Zolleta's windows and handles printing and the clipboard."),
        Module("libsane.so", {"libsane.so", VersionCall::None},
               "SANE, the scanner access library through which pictures are scanned."),
        Module("libcups.so", {"libcups.so", VersionCall::None},
               "CUPS, the printing system through which pages are printed."),
        Module("libjpeg.so", {"libjpeg.so", VersionCall::None}, "libjpeg-turbo: reads JPEG pictures."),
        Module("libpng16.so", {"libpng16.so", VersionCall::DecimalPacked, "png_access_version_number"},
               "libpng: reads PNG pictures."),
        Module("libtiff.so", {"libtiff.so", VersionCall::Text, "TIFFGetVersion"}, "libtiff: reads TIFF pictures."),
        Module("libwebp.so", {"libwebp.so", VersionCall::BytePacked, "WebPGetDecoderVersion"},
               "libwebp: reads WebP pictures."),
    };
    return modules;
}

std::optional<ProductVersion> CompanionModuleVersion(const QString& name)
{
    // The comparison is exact and uses the listed name, so "libQt6Core" finds its row and
    // "libQt6Core.so" does not.
    for (const CompanionModule& module : CompanionModules()) {
        if (module.name == name)
            return ProductVersionFromNumbers(platform::LoadedLibraryVersion(module.probe));
    }
    return std::nullopt;
}

std::optional<ProductVersion> ProgramVersion()
{
    return ProductVersionFromNumbers(platform::DottedNumbersIn(QStringLiteral(ZOLLETA_VERSION)));
}
