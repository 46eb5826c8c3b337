/*
 * Clears three of Qt's scaling variables from the process environment and gives a fourth a
 * default.
 */
#include "runtime/qt/scale_settings.h"

#include <QByteArray>
#include <QtGlobal>

namespace valdoria::qt {

void takeOverScaleSettings() {
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) qunsetenv(name);
    // A variable that is set but empty also gets 0.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));
}

}  // namespace valdoria::qt
