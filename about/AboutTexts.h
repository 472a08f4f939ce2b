// The fixed texts and addresses of the about box.
#pragma once

#include <QString>

namespace about {

// Where the maker can be reached. The domain is the one reserved for
// examples until the maker's own address is settled.
inline const QString WebAddress = QStringLiteral("https://www.orvane.example/");
inline const QString MailAddress = QStringLiteral("mailto:support@orvane.example");

// The user guide, which Help opens from the program's folder.
inline const QString GuideFileName = QStringLiteral("ZolletaGuide.pdf");

// What the status line says while the desktop's viewer starts with the
// guide, and for how long at most: the viewer's window usually ends it
// sooner.
inline const QString GuideOpeningText = QStringLiteral("Opening the user guide…");
inline constexpr int GuideOpeningMs = 8000;

// What Help says when the guide is not where it opens it: a build that made
// the program alone has no guide beside it.
[[nodiscard]] inline QString GuideMissingText(const QString& guidePath)
{
    return QStringLiteral("The user guide cannot be shown: \"%1\" does not exist.\n\n"
                          "Build Zolleta with ./run.sh (or the build target \"runtime\"), which puts the guide "
                          "beside the program, or install Zolleta again.")
        .arg(guidePath);
}

// What the About command puts on the "Program" page.
inline const QString ProgramDescription =
    QStringLiteral("Zolleta plugin for Brushwick\n\nAdds the facility to create print layouts containing "
                   "multiple images which can be individually placed and sized");

inline const QString MakerText = QStringLiteral(
    "Orvane makes small programs for people who work with pictures.\n\n"
    "Zolleta lays out up to 64 pictures on one printed page. It works on its own or together with the "
    "paint program Brushwick, and reads pictures through Orvane's graphics library liborvimg.so, "
    "which other Orvane programs share.");

inline const QString ModulesIntro = QStringLiteral(
    "Many Orvane programs require the orvimg system Dlls in order to function. Your system has the "
    "following Versions installed");

inline const QString ModulesHint = QStringLiteral("Click on entry for description");

inline const QString ModulesUpdate =
    QStringLiteral("Visit the Orvane Website to obtain the latest versions of the system Dlls");

inline const QString TermsOfUse = QStringLiteral(
    "Zolleta and liborvimg.so\n"
    "Copyright \u00a9 2026 Orvane. All rights reserved.\n\n"
    "You may use Zolleta free of charge, and pass on copies of it to others as long as they are "
    "complete and unchanged, this notice included, and you ask no money for them.\n\n"
    "Everything you make with Zolleta is yours: printed pages, saved bitmaps and pictures sent to "
    "Brushwick may be used and passed on as you like, without notice or charge.\n\n"
    "Zolleta is provided as it is, without warranty of any kind.\n\n"
    "Zolleta uses these libraries, each under its own licence:\n"
    "  Qt 6 \u2013 GNU Lesser General Public License 3\n"
    "  libvips \u2013 GNU Lesser General Public License 2.1 or later\n"
    "  GLib \u2013 GNU Lesser General Public License 2.1 or later\n"
    "  SANE (libsane) \u2013 GNU General Public License 2 with the SANE exception\n"
    "  CUPS (libcups) \u2013 Apache License 2.0 with exceptions\n"
    "  libjpeg-turbo \u2013 IJG License and modified BSD License\n"
    "  libpng \u2013 PNG Reference Library License 2\n"
    "  libtiff \u2013 libtiff License\n"
    "  libwebp \u2013 BSD 3-Clause License\n\n"
    "The libraries are loaded from the system as they are installed; their sources are available "
    "from their makers and from your distribution.");

}  // namespace about
