// Printers' colour profiles: the one colord gives a print queue, and what a
// print needs to convert the pictures' colours for a printer.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// How colours the printer cannot print are brought within what it can.
enum class RenderingIntent { Perceptual = 0, RelativeColorimetric = 1 };

// How the printed pictures' colours reach a printer.
struct PrinterColour {
    // An RGB ICC profile file the pictures are converted to; empty leaves
    // the colour to the print system and the printer's driver.
    QString profile;
    RenderingIntent intent = RenderingIntent::Perceptual;
    bool blackPointCompensation = true;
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

// True when path is an ICC profile a printer's colours can be made in: an
// input, display, output or colour space profile of RGB data.
[[nodiscard]] bool IsRgbProfile(const QString& path);

}  // namespace platform
