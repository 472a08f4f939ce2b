// The window's place between runs: a platform that does not report it truly
// (every Wayland session) neither saves nor restores it.
#include "app/SettingsStore.h"
#include "app/WindowPlace.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PlatformRow {
    const char* platform;
    bool knowsPlace;
};

class WindowPlaces : public testing::TestWithParam<PlatformRow> {};

TEST_P(WindowPlaces, AreKeptOnlyWhereThePlatformReportsThem)
{
    const PlatformRow& row = GetParam();
    const QString platform = QLatin1String(row.platform);
    EXPECT_EQ(PlatformKnowsWindowPlace(platform), row.knowsPlace);
    // Qt's Wayland plug-in reports this place for every window.
    const QPoint madeUp(-3, -30);
    EXPECT_EQ(WindowPlaceToSave(platform, madeUp).has_value(), row.knowsPlace);
    EXPECT_EQ(WindowPlaceToRestore(platform, QPoint(200, 100)),
              row.knowsPlace ? std::optional<QPoint>(QPoint(200, 100)) : std::nullopt);
}

const PlatformRow Platforms[] = {
    {"xcb", true},      {"offscreen", true},       {"wayland", false},
    {"wayland-egl", false}, {"wayland-xcomposite-glx", false},
};

INSTANTIATE_TEST_SUITE_P(Session, WindowPlaces, testing::ValuesIn(Platforms));

TEST(WindowPlaceSetting, AnUnknownPlaceLeavesTheStoredOneAsItWas)
{
    QTemporaryDir folder;
    QSettings store(folder.filePath(QStringLiteral("Orvane.ini")), QSettings::IniFormat);
    settings::StoredSettings values;
    values.windowLeft = 140;
    values.windowTop = 90;
    ASSERT_TRUE(settings::SaveSettings(store, values));

    // As a run on Wayland closes: the place Qt reports is not the window's.
    const std::optional<QPoint> place = WindowPlaceToSave(QStringLiteral("wayland"), QPoint(-3, -30));
    values.windowPlaceKnown = place.has_value();
    values.windowLeft = place.value_or(QPoint()).x();
    values.windowTop = place.value_or(QPoint()).y();
    values.millimetres = true;
    ASSERT_TRUE(settings::SaveSettings(store, values));

    const settings::StoredSettings loaded = settings::LoadSettings(store);
    EXPECT_EQ(loaded.windowLeft, 140);
    EXPECT_EQ(loaded.windowTop, 90);
    EXPECT_TRUE(loaded.millimetres) << "the rest is saved as usual";
}

}  // namespace
