#pragma once
#include <QString>
#include <optional>

namespace valdoria::qt {

// The game draws its pictures at a whole-number scale of its own and its texts at pixel sizes of its own, in
// windows of fixed sizes. Qt's scale factors (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) would scale all of it once
// more, a fractional factor into columns alternately one and two pixels wide, and QT_FONT_DPI would widen the
// widgets' own parts (a list's arrow) inside those fixed sizes. They are taken out of the environment, and Qt's own
// scaling is off unless the user set QT_ENABLE_HIGHDPI_SCALING: the game then picks the largest whole scale that
// fits the screen's real pixels. Call before the QApplication is made (Qt reads them as it starts).
void takeOverScaleSettings();

// The largest scale the game draws at.
inline constexpr int kLargestScale = 16;
// The environment variable that gives the game's scale, as --scale does.
inline constexpr const char* kScaleVariable = "VALDORIA_SCALE";
// VALDORIA_SCALE as the player wrote it; nothing when it is unset or empty.
std::optional<QString> scaleVariable();
// A scale as the player wrote it, when it is a whole number of at least 1 (not yet checked against the screen).
std::optional<int> wholeScale(const QString& given);
// A number written as 1 to `mostWholeDigits` digits, then optionally a point and 1 to 3 digits ("2", "1.5"), and
// nothing else (no sign, no spaces); none otherwise. Read by hand: a number needs no pattern engine loaded at start.
std::optional<double> plainDecimal(const QString& given, int mostWholeDigits);
// A scale as the player wrote it, when it is at least 1, a whole number or one with a fraction of up to three
// decimals (1.5, 2.25), shown by the sharp method (sharp_scale.h); not yet checked against the screen.
std::optional<double> givenScale(const QString& given);
// VALDORIA_SCALE, when it holds a whole scale.
std::optional<int> scaleFromEnvironment();

}  // namespace valdoria::qt
