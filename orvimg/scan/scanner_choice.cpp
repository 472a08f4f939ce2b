/*
 * Keeps one string, the chosen scanner's name, in an INI file. Loading and saving each open their
 * own settings object on the same path and key, and a missing key reads back as an empty string.
 */
#include "orvimg/scan/scanner_choice.h"

#include <QSettings>
#include <QStandardPaths>

namespace orvimg {

namespace {
const QString kDeviceKey = QStringLiteral("Scanner/Device");
}

QString scannerChoicePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orvimg.ini");
}

QString loadChosenScanner()
{
    QSettings settings(scannerChoicePath(), QSettings::IniFormat);
    return settings.value(kDeviceKey).toString();
}

void saveChosenScanner(const QString& name)
{
    QSettings settings(scannerChoicePath(), QSettings::IniFormat);
    settings.setValue(kDeviceKey, name);
}

} // namespace orvimg
