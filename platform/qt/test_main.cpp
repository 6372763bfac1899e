// The Qt tests need an application for fonts and widgets; without a display
// the offscreen platform serves, also when the tests are only being listed.
#include <gtest/gtest.h>

#include <QApplication>

#include "vesk/platform/locale.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vesk::platform::UseCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
