#pragma once
#include <Qt>

#include "runtime/form.h"

namespace valdoria::qt {

// The window frame the design asks for.
Qt::WindowFlags windowFlagsFor(const rt::FormDesign& design);

}  // namespace valdoria::qt
