// The user's choices kept from one run to the next: read once while the main
// window is built, written once when it closes. Every value is stored as
// text in the section "ZolletaBrush" of the per-user file Orvane.ini.
#pragma once

#include "output/PrinterCalibration.h"
#include "platform/PaperChoice.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QSettings;

namespace settings {

inline constexpr char Section[] = "ZolletaBrush";
inline constexpr char WindowLeft[] = "WindowLeft";
inline constexpr char WindowTop[] = "WindowTop";
inline constexpr char Metric[] = "Metric";
inline constexpr char Grid[] = "Grid";
inline constexpr char Directory[] = "Directory";
inline constexpr char Save[] = "Save";
inline constexpr char PrinterOrient[] = "PrinterOrient";
inline constexpr char Printer[] = "Printer";
inline constexpr char PrinterName[] = "PrinterName";
inline constexpr char Program[] = "Program";
// A group of one key per printer name: the driver's keyword of the
// resolution chosen for it (older settings: its figure across, "720").
inline constexpr char PrinterResolution[] = "PrinterResolution";
inline constexpr char OutputSharpening[] = "OutputSharpening";
// A group of one key per printer name: the ICC profile file chosen for it.
inline constexpr char PrinterProfile[] = "PrinterProfile";
inline constexpr char RenderingIntent[] = "RenderingIntent";
inline constexpr char BlackPointCompensation[] = "BlackPointCompensation";
// A group of one key per printer and paper, "<printer>/<paper>": the
// calibration measured for them, "scaleX scaleY offsetX offsetY" with the
// offsets in millimetres.
inline constexpr char Calibration[] = "Calibration";
// Groups of one key per printer name: the driver's keyword of the paper
// chosen for it, and whether its driver's borderless option is chosen (1).
inline constexpr char PrinterPaper[] = "PrinterPaper";
inline constexpr char PrinterBorderless[] = "PrinterBorderless";
// Millimetres a picture at a borderless edge is printed past it.
inline constexpr char Overspray[] = "Overspray";
// Whether pictures are printed with cut marks at their corners (1).
inline constexpr char CutMarks[] = "CutMarks";
// Followed by 1 to MostRecentLayouts, the newest first.
inline constexpr char RecentLayout[] = "RecentLayout";

// The stored values with their defaults.
struct StoredSettings {
    int windowLeft = 20;
    int windowTop = 10;
    // False when the session does not report the window's place: the
    // place stored before is then left as it was.
    bool windowPlaceKnown = true;
    bool millimetres = false;  // Metric
    bool gridShown = true;     // Grid
    QString openFolder;        // Directory
    QString saveFolder;        // Save
    bool landscape = false;    // PrinterOrient
    int printerIndex = -1;     // Printer: written, never read
    QString printerName;
    QString program;           // Program: written, never read
    QStringList recentLayouts; // RecentLayout1 ...
    // PrinterPaper/<printer>, PrinterBorderless/<printer> and
    // PrinterResolution/<printer>.
    platform::PaperChoices paperChoices;
    int outputSharpening = 0;               // OutputSharpening: 0 off to 3 high
    QMap<QString, QString> printerProfiles;  // PrinterProfile/<printer>
    int renderingIntent = 0;                 // RenderingIntent: 0 perceptual, 1 relative colorimetric
    bool blackPointCompensation = true;      // BlackPointCompensation
    QMap<QString, PrinterCalibration> calibrations;  // Calibration/<printer>/<paper>
    double oversprayMillimetres = 0.5;        // Overspray: 0 to 5
    bool cutMarks = false;                    // CutMarks
};

// ~/.config/Orvane.ini, or Orvane.ini in XDG_CONFIG_HOME.
[[nodiscard]] QString SettingsFilePath();

// A stored integer: decimal text, or hexadecimal after "0x"; the fallback
// for a missing value or text that is not a number.
[[nodiscard]] int IntegerFromText(const QString& text, int fallback);

// Reads in the order WindowLeft, WindowTop, Metric, Grid, Directory, Save,
// PrinterOrient, PrinterName, the recent layouts, the sharpening, the printers' profiles, the rendering intent,
// black-point compensation, the calibrations, the printers' papers, borderless
// options and resolutions, the overspray and the cut marks. Anything missing or
// unreadable gives its default; Metric and Grid count as set when not 0, PrinterOrient
// as landscape only when 1; a resolution that is empty, longer than 64
// characters or a number not above 0 is left out, a sharpening outside 0 to 3 is off, an empty profile is left
// out, an intent other than 1 is perceptual, black-point compensation is
// off only when 0, a calibration that is not four numbers within what a
// measurement can make (output/PrinterCalibration.h) is left out, an empty paper is left out, and an overspray that is
// no number from 0 to 5 is 0.5; cut marks count as chosen when not 0.
[[nodiscard]] StoredSettings LoadSettings(QSettings& store);

// Writes in the order WindowTop, WindowLeft, Metric, Grid, Directory,
// Program, Save, PrinterOrient, Printer, PrinterName, the recent layouts
// (a place left empty is removed), the sharpening, the printers'
// profiles (replacing the group), the intent, black-point compensation,
// the calibrations, the printers' papers, borderless options (only where
// chosen) and resolutions (each replacing its group), the overspray and the cut marks, every value as text, and flushes the file.
// False when the file could not be written; the previous file is then left
// as it was.
bool SaveSettings(QSettings& store, const StoredSettings& values);

}  // namespace settings
