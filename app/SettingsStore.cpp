/*
 * Carries the user's choices between the INI file, a plain StoredSettings value and the live
 * window and printer. At start RestoreSettings opens the store, loads the values and applies them;
 * StoreSettings later gathers the current state and writes it through the same store. Loading
 * checks what it reads and falls back to defaults, so a missing or damaged entry does not stop the
 * rest from loading. The load and save functions mirror each other key by key, so a change to how
 * one writes a value needs its counterpart in the other.
 */
#include "app/SettingsStore.h"

#include "app/Unit1.h"
#include "app/WindowPlace.h"
#include "controls/graphp.h"
#include "layouts/LayoutFile.h"
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <cstdio>
#include <limits>
#include <optional>

namespace settings {
namespace {

// The text of a stored value. A value with commas and no quotes comes back
// from the INI reader as a list; it is the text all the same.
std::optional<QString> StoredText(const QSettings& store, const char* name)
{
    // An invalid variant means the key is absent, which callers must be able to tell from a key
    // stored with empty text. An unquoted a,b arrives as the list "a", "b" and is joined back to
    // "a,b".
    const QVariant value = store.value(QLatin1String(name));
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// The fallback serves both for a missing key and for text that is not an acceptable integer.
int StoredInteger(const QSettings& store, const char* name, int fallback)
{
    const std::optional<QString> text = StoredText(store, name);
    return text ? IntegerFromText(*text, fallback) : fallback;
}

QString StoredString(const QSettings& store, const char* name)
{
    return StoredText(store, name).value_or(QString());
}

// Stricter than Qt's own number parsing, which skips surrounding white space and accepts a sign.
// Here an empty text, a space, a second sign or a digit outside ASCII fails.
bool AllDigits(QStringView text, int base)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

QByteArray RecentLayoutKey(int number)
{
    return QByteArray(RecentLayout) + QByteArray::number(number);
}

}  // namespace

QString SettingsFilePath()
{
    // The generic location is the user's shared configuration folder, without the application's
    // name added, so the path does not depend on how the application is named in Qt.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvane.ini");
}

// Accepts an optional sign, then decimal digits or 0x and hexadecimal digits. "-0x1F" loses its
// sign, switches to base 16, reads 1F as 31 and gives -31. "0x" alone has no digits left and gives
// the fallback.
int IntegerFromText(const QString& text, int fallback)
{
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // The length is counted after the sign and prefix are gone, and leading zeros count too.
    // Sixteen decimal digits fit in 64 bits, but sixteen hexadecimal ones may not, which is why ok
    // is still tested below.
    if (!AllDigits(digits, base) || digits.size() > 16)
        return fallback;
    bool ok = false;
    qint64 value = digits.toLongLong(&ok, base);
    if (!ok)
        return fallback;
    if (negative)
        value = -value;
    // The range is tested after the sign is applied: 2147483648 is too large for an int and gives
    // the fallback, while -2147483648 is just within range.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value);
}

namespace {

// A resolution as kept: the driver's keyword, or its figure across.
bool IsResolutionText(const QString& text)
{
    constexpr qsizetype LongestKeyword = 64;
    if (text.isEmpty() || text.size() > LongestKeyword)
        return false;
    bool isNumber = false;
    const long long figure = text.toLongLong(&isNumber);
    // A figure is a resolution across in dpi, as older settings kept it.
    constexpr long long LargestFigure = 99999;
    // "600" passes as a figure and "600x600dpi" as a keyword, while "0", "-300" and "100000" are
    // numbers outside the range and are rejected.
    return !isNumber || (figure > 0 && figure <= LargestFigure);
}

// What is chosen for each printer, the overspray and the cut marks, within
// the section.
void LoadPaperSettings(QSettings& store, StoredSettings& values)
{
    // The three groups are keyed by printer and merge into one entry for each. The entry is
    // created only when a usable value turns up, so a printer with nothing but a resolution keeps
    // the defaults for its paper and borderless option. Each beginGroup needs its endGroup, or the
    // next group would be looked up inside the previous one.
    store.beginGroup(QLatin1String(PrinterPaper));
    for (const QString& printer : store.childKeys()) {
        const QString keyword = store.value(printer).toString();
        if (!keyword.isEmpty())
            values.paperChoices[printer].paper = keyword;
    }
    store.endGroup();
    store.beginGroup(QLatin1String(PrinterBorderless));
    for (const QString& printer : store.childKeys())
        if (IntegerFromText(store.value(printer).toString(), 0) != 0)
            values.paperChoices[printer].borderlessOption = true;
    store.endGroup();
    store.beginGroup(QLatin1String(PrinterResolution));
    for (const QString& printer : store.childKeys()) {
        const QString resolution = store.value(printer).toString().trimmed();
        if (IsResolutionText(resolution))
            values.paperChoices[printer].resolution = resolution;
    }
    store.endGroup();
    bool isNumber = false;
    const double overspray = store.value(QLatin1String(Overspray)).toString().toDouble(&isNumber);
    // Both ends, 0 and 5 millimetres, are allowed. A stored "nan" parses as a number but fails
    // these comparisons, so the default stays.
    if (isNumber && overspray >= 0.0 && overspray <= 5.0)
        values.oversprayMillimetres = overspray;
    values.cutMarks = StoredInteger(store, CutMarks, 0) != 0;
}

void SavePaperSettings(QSettings& store, const StoredSettings& values)
{
    const platform::PaperChoices& choices = values.paperChoices;
    const auto group = [&](const char* name, const auto& valueOf) {
        // The old group is removed first; otherwise a printer whose choice has been cleared would
        // keep its former entry. Empty values are not written, and the loader takes their absence
        // as the default.
        store.remove(QLatin1String(name));
        store.beginGroup(QLatin1String(name));
        for (auto choice = choices.cbegin(); choice != choices.cend(); ++choice)
            if (const QString value = valueOf(*choice); !value.isEmpty())
                store.setValue(choice.key(), value);
        store.endGroup();
    };
    group(PrinterPaper, [](const platform::PaperChoice& choice) { return choice.paper; });
    group(PrinterBorderless,
          [](const platform::PaperChoice& choice) { return choice.borderlessOption ? QStringLiteral("1") : QString(); });
    group(PrinterResolution, [](const platform::PaperChoice& choice) { return choice.resolution; });
    store.setValue(QLatin1String(Overspray), QString::number(values.oversprayMillimetres));
    store.setValue(QLatin1String(CutMarks), QString::number(values.cutMarks ? 1 : 0));
}

}  // namespace

// Expects the store to stand at its root and leaves it there again. Values start from the defaults
// of StoredSettings and are replaced only by what the file holds in acceptable form.
StoredSettings LoadSettings(QSettings& store)
{
    StoredSettings values;
    store.beginGroup(QLatin1String(Section));
    values.windowLeft = StoredInteger(store, WindowLeft, values.windowLeft);
    values.windowTop = StoredInteger(store, WindowTop, values.windowTop);
    values.millimetres = StoredInteger(store, Metric, 0) != 0;
    // The fallback of 1 shows the grid when nothing is stored, unlike the units above, where a
    // missing key means off.
    values.gridShown = StoredInteger(store, Grid, 1) != 0;
    values.openFolder = StoredString(store, Directory);
    values.saveFolder = StoredString(store, Save);
    values.landscape = StoredInteger(store, PrinterOrient, 0) == 1;
    values.printerName = StoredString(store, PrinterName);
    for (int place = 1; place <= MostRecentLayouts; ++place) {
        // The key's temporary byte array lives until the end of this full statement, so its
        // constData pointer is valid during the call. Empty places are skipped and the list closes
        // up: with only places 1 and 3 filled, it holds two layouts.
        const QString layout = StoredString(store, RecentLayoutKey(place).constData());
        if (!layout.isEmpty())
            values.recentLayouts.append(layout);
    }
    const int sharpening = StoredInteger(store, OutputSharpening, 0);
    // RestoreSettings casts this number straight to an enum, so anything outside 0 to 3 becomes 0
    // here. The rendering intent below is likewise reduced to 0 or 1.
    values.outputSharpening = sharpening >= 0 && sharpening <= 3 ? sharpening : 0;
    store.beginGroup(QLatin1String(PrinterProfile));
    for (const QString& printer : store.childKeys()) {
        const QString file = store.value(printer).toString();
        if (!file.isEmpty())
            values.printerProfiles.insert(printer, file);
    }
    store.endGroup();
    values.renderingIntent = StoredInteger(store, RenderingIntent, 0) == 1 ? 1 : 0;
    values.blackPointCompensation = StoredInteger(store, BlackPointCompensation, 1) != 0;
    store.beginGroup(QLatin1String(Calibration));
    // QSettings takes a slash in a key as a nested group; allKeys descends into those and returns
    // the whole relative path, so such keys come back as they were saved. Text that gives no
    // calibration is left out.
    for (const QString& printerAndPaper : store.allKeys())
        if (const std::optional<PrinterCalibration> calibration =
                CalibrationFromText(store.value(printerAndPaper).toString()))
            values.calibrations.insert(printerAndPaper, *calibration);
    store.endGroup();
    LoadPaperSettings(store, values);
    store.endGroup();
    return values;
}

bool SaveSettings(QSettings& store, const StoredSettings& values)
{
    const auto number = [](int value) { return QString::number(value); };
    store.beginGroup(QLatin1String(Section));
    // When the place is unknown, the keys are left untouched and the last known position survives
    // in the file.
    if (values.windowPlaceKnown) {
        store.setValue(QLatin1String(WindowTop), number(values.windowTop));
        store.setValue(QLatin1String(WindowLeft), number(values.windowLeft));
    }
    store.setValue(QLatin1String(Metric), number(values.millimetres ? 1 : 0));
    store.setValue(QLatin1String(Grid), number(values.gridShown ? 1 : 0));
    store.setValue(QLatin1String(Directory), values.openFolder);
    store.setValue(QLatin1String(Program), values.program);
    store.setValue(QLatin1String(Save), values.saveFolder);
    store.setValue(QLatin1String(PrinterOrient), number(values.landscape ? 1 : 0));
    // The loader does not read this index back; it goes by the name below, since a position in the
    // list may mean another printer once printers are added or removed.
    store.setValue(QLatin1String(Printer), number(values.printerIndex));
    store.setValue(QLatin1String(PrinterName), values.printerName);
    for (int place = 1; place <= MostRecentLayouts; ++place) {
        const QString key = QString::fromLatin1(RecentLayoutKey(place));
        // Places are counted from 1 and the list from 0. Keys beyond the end of a shortened list
        // are removed, or old layouts would reappear at the next start.
        if (place <= values.recentLayouts.size())
            store.setValue(key, values.recentLayouts.at(place - 1));
        else
            store.remove(key);
    }
    store.setValue(QLatin1String(OutputSharpening), number(values.outputSharpening));
    store.remove(QLatin1String(PrinterProfile));
    store.beginGroup(QLatin1String(PrinterProfile));
    for (auto chosen = values.printerProfiles.cbegin(); chosen != values.printerProfiles.cend(); ++chosen)
        store.setValue(chosen.key(), chosen.value());
    store.endGroup();
    store.setValue(QLatin1String(RenderingIntent), number(values.renderingIntent));
    store.setValue(QLatin1String(BlackPointCompensation), number(values.blackPointCompensation ? 1 : 0));
    store.remove(QLatin1String(Calibration));
    store.beginGroup(QLatin1String(Calibration));
    for (auto kept = values.calibrations.cbegin(); kept != values.calibrations.cend(); ++kept)
        store.setValue(kept.key(), CalibrationText(kept.value()));
    store.endGroup();
    SavePaperSettings(store, values);
    store.endGroup();
    // The file is replaced as a whole, so a failed write leaves the old one.
    store.sync();
    // setValue changes only what is held in memory, so a failure to write the file can show up
    // only after the sync.
    return store.status() == QSettings::NoError;
}

}  // namespace settings

void TForm1::RestoreSettings()
{
    // The store is kept for StoreSettings, which does nothing as long as this pointer is null.
    SettingsStore = new QSettings(settings::SettingsFilePath(), QSettings::IniFormat);
    const settings::StoredSettings stored = settings::LoadSettings(*SettingsStore);

    if (const std::optional<QPoint> place =
            WindowPlaceToRestore(QGuiApplication::platformName(), QPoint(stored.windowLeft, stored.windowTop)))
        move(*place);
    SpeedButton9()->setChecked(stored.millimetres);
    GraphPaper1->setVisible(stored.gridShown);
    // isHidden reports the grid's own setting. isVisible would also be false while the window
    // itself has not been shown yet, and the button would come up unchecked with the grid on.
    SpeedButton7()->setChecked(!GraphPaper1->isHidden());
    Dialogs.OpenDialogFolder = stored.openFolder;
    Dialogs.SaveDialogFolder = stored.saveFolder;

    platform::Printer& printer = platform::CurrentPrinter();
    printer.SetOrientation(stored.landscape ? platform::PageOrientation::Landscape
                                            : platform::PageOrientation::Portrait);
    Geometry.ListBox1 = printer.Printers();
    // The printer is found again only by its whole entry, exactly as
    // written; otherwise the default printer.
    Geometry.PrinterName = stored.printerName;
    // indexOf gives -1 when the stored name is not in the list, and that is passed on as the
    // printer index.
    printer.SetPrinterIndex(static_cast<int>(Geometry.ListBox1.indexOf(Geometry.PrinterName)));
    printer.SetOutputSharpening(static_cast<platform::Sharpening>(stored.outputSharpening));
    printer.SetChosenProfiles(stored.printerProfiles);
    printer.SetIntent(static_cast<platform::RenderingIntent>(stored.renderingIntent));
    printer.SetBlackPointCompensation(stored.blackPointCompensation);
    Calibrations().SetAll(stored.calibrations);
    printer.SetOversprayMillimetres(stored.oversprayMillimetres);
    printer.SetCutMarks(stored.cutMarks);
    printer.SetChoices(stored.paperChoices);
    RecentLayouts = stored.recentLayouts;
    ShowRecentLayouts();
}

void TForm1::StoreSettings()
{
    // Without a store nothing was restored, so there is neither a file to write to nor a state
    // worth keeping.
    if (!SettingsStore)
        return;
    const platform::Printer& printer = platform::CurrentPrinter();
    settings::StoredSettings values;
    const std::optional<QPoint> place = WindowPlaceToSave(QGuiApplication::platformName(), pos());
    values.windowPlaceKnown = place.has_value();
    // Without a place these are zeros, which do no harm because SaveSettings looks at
    // windowPlaceKnown before writing them.
    values.windowTop = place.value_or(QPoint()).y();
    values.windowLeft = place.value_or(QPoint()).x();
    values.millimetres = SpeedButton9()->isChecked();
    values.gridShown = SpeedButton7()->isChecked();
    values.openFolder = Dialogs.OpenDialogFolder;
    values.program = QCoreApplication::applicationFilePath();
    values.saveFolder = Dialogs.SaveDialogFolder;
    values.landscape = printer.Orientation() == platform::PageOrientation::Landscape;
    values.printerIndex = printer.PrinterIndex();
    // Must run before the name is read in the next statement, so that the name saved is the
    // synchronised one.
    SyncPrinterName();
    values.printerName = Geometry.PrinterName;
    values.recentLayouts = RecentLayouts;
    values.outputSharpening = static_cast<int>(printer.OutputSharpening());
    values.printerProfiles = printer.ChosenProfiles();
    values.renderingIntent = static_cast<int>(printer.Intent());
    values.blackPointCompensation = printer.BlackPointCompensation();
    values.calibrations = Calibrations().All();
    values.paperChoices = printer.Choices();
    values.oversprayMillimetres = printer.OversprayMillimetres();
    values.cutMarks = printer.CutMarks();
    // The window is closing and has nobody left to show a box to; the
    // terminal or the session's log is the one place the user may look.
    if (!settings::SaveSettings(*SettingsStore, values))
        std::fprintf(stderr, "zolleta: the settings could not be written to %s\n",
                     qUtf8Printable(SettingsStore->fileName()));
}
