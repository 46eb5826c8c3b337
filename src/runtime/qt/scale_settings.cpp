/*
 * Clears Qt's scaling variables and parses the scale a player writes. The parsers return nullopt
 * for text they reject: givenScale builds on plainDecimal, and scaleFromEnvironment hands
 * scaleVariable's text to wholeScale, so a fraction there counts as none.
 */
#include "runtime/qt/scale_settings.h"

#include <QByteArray>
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
    // Four digits cannot overflow toInt; refused text becomes 0 and fails below, as "0" does.
    const int value = digits ? given.toInt() : 0;
    if (value < 1) return std::nullopt;
    return value;
}

std::optional<double> plainDecimal(const QString& given, int mostWholeDigits) {
    const qsizetype point = given.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? given.size() : point;
    const qsizetype fraction = point < 0 ? 0 : given.size() - point - 1;
    // "1.5" has whole 1 and fraction 1; "2." has fraction 0 and ".5" whole 0, so both are refused.
    if (whole < 1 || whole > mostWholeDigits || (point >= 0 && (fraction < 1 || fraction > 3))) return std::nullopt;
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Only the first point is skipped, so the second one in "1.2.3" is refused here.
        if (i != point && (given[i] < QLatin1Char('0') || given[i] > QLatin1Char('9'))) return std::nullopt;
    }
    return given.toDouble();
}

std::optional<double> givenScale(const QString& given) {
    const double value = plainDecimal(given, 4).value_or(0);
    if (value < 1) return std::nullopt;
    return value;
}

std::optional<int> scaleFromEnvironment() {
    std::optional<QString> given = scaleVariable();
    return given ? wholeScale(*given) : std::nullopt;
}

}  // namespace valdoria::qt
