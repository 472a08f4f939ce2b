// Entry point shared by the unit tests: one QApplication on the offscreen
// platform for the whole run, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the test pictures lie, whether a test runs under ctest or alone.
    if (qEnvironmentVariableIsEmpty("ZOLLETA_TEST_DATA"))
        qputenv("ZOLLETA_TEST_DATA", ZOLLETA_TEST_DATA_FOLDER);
    // GoogleTest takes its own options out first, so that a main window
    // built in a test does not take one for a picture to place.
    ::testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
