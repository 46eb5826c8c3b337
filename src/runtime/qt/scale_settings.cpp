#include "runtime/qt/scale_settings.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <QtGlobal>

namespace valdoria::qt {

void takeOverScaleSettings() {
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) qunsetenv(name);
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));
}

std::optional<QString> scaleVariable() {
    if (qEnvironmentVariableIsEmpty(kScaleVariable)) return std::nullopt;
    return qEnvironmentVariable(kScaleVariable);
}

std::optional<int> wholeScale(const QString& given) {
    // One to four digits, nothing else.
    const bool digits = !given.isEmpty() && given.size() <= 4 &&
                        std::all_of(given.begin(), given.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    const int value = digits ? given.toInt() : 0;
    if (value < 1) return std::nullopt;
    return value;
}

std::optional<double> givenScale(const QString& given) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,3})?$"));
    const double value = number.match(given).hasMatch() ? given.toDouble() : 0;
    if (value < 1) return std::nullopt;
    return value;
}

std::optional<int> scaleFromEnvironment() {
    std::optional<QString> given = scaleVariable();
    return given ? wholeScale(*given) : std::nullopt;
}

}  // namespace valdoria::qt
