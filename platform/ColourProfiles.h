// Printers' colour profiles: the one colord gives a print queue, and what a
// print needs to convert the pictures' colours for a printer.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// How colours the printer cannot print are brought within what it can.
enum class RenderingIntent { Perceptual = 0, RelativeColorimetric = 1 };

// What keeps a profile file from colouring a print.
enum class ProfileFault {
    None,         // an RGB profile pictures can be converted to
    Missing,      // no such file
    CannotOpen,   // there, but it cannot be read
    NotAProfile,  // no ICC profile at all
    NotRgb,       // a profile of another colour space (CMYK, grey)
    NotADevice,   // a link, abstract or named-colour profile
    Damaged,      // a good header before a body that cannot be used
};

// How the printed pictures' colours reach a printer.
struct PrinterColour {
    // An RGB ICC profile file the pictures are converted to; empty leaves
    // the colour to the print system and the printer's driver.
    QString profile;
    RenderingIntent intent = RenderingIntent::Perceptual;
    bool blackPointCompensation = true;
    // A profile file chosen for the printer that cannot colour a print,
    // and why; the print is then the printer's own colour unless the user
    // would rather not print.
    QString unusableProfile;
    ProfileFault unusableBecause = ProfileFault::None;
};

// The file of the profile colord (the system's colour manager, on the
// system bus) has for the print queue: the one it gives the queue's device
// for colour printing when that has an RGB profile file, else the device's
// first that has one. Empty when colord does not run or does not answer
// within timeoutMs for each question, or knows no device or profile file
// for the queue.
[[nodiscard]] QString ColordProfileOf(const QString& queue, int timeoutMs = 500);

// The window never waits for colord: a job asks it about the queues the
// print dialog can show, and the window reads what it answered. Asks about
// each queue in turn (each question waiting timeoutMs at most), until
// cancelled says to stop, and keeps the answers.
void AskColordAbout(const QStringList& queues, const std::function<bool()>& cancelled = {}, int timeoutMs = 500);
// What colord answered for queue when AskColordAbout last asked; for a queue
// never asked, asks now and waits.
[[nodiscard]] QString KnownColordProfileOf(const QString& queue);

// Why the file at path cannot serve, checked by the colour library itself
// (lcms2, which libvips converts with): the header read, then a conversion
// from sRGB to it built with each rendering intent, which reads the tags a
// print needs.
[[nodiscard]] ProfileFault PrinterProfileFault(const QString& path);

// The fault in the user's words, as a reason after a colon ("it is not a
// colour profile").
[[nodiscard]] QString ProfileFaultText(ProfileFault fault);

// True when path is an ICC profile a printer's colours can be made in: an
// input, display, output or colour space profile of RGB data that lcms2
// can convert to.
[[nodiscard]] bool IsRgbProfile(const QString& path);

}  // namespace platform
