// The desktop-host tests run on Qt's offscreen platform: no screen needed, also when CTest lists the tests.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtime/qt/game_style.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    valdoria::qt::useGameStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
