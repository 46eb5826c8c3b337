#pragma once
#include <QFont>
#include <QString>
#include <string>

#include "runtime/style.h"

namespace valdoria::qt {

// Loads the fonts carried in the executable (once) and names the family that stands in for a design's family.
QString fontFamilyFor(const std::string& designFamily);
// The font of a design at a scale: points at 96 dots per inch, times the scale, in whole pixels.
QFont gameFont(const rt::Font& font, int scale);

}  // namespace valdoria::qt
