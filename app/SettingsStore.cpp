#include "app/Unit1.h"

#include <QSettings>

void TForm1::RestoreSettings()
{
    SettingsStore = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                  QStringLiteral("Orvane"));
}

void TForm1::StoreSettings() {}
