#pragma once

namespace valdoria::qt {

// Qt wants XDG_RUNTIME_DIR, a private folder of the user's session. A program started without one (as root from a
// text console, in a container) gets the folder that Qt itself falls back to, private as Qt requires, so that Qt
// has nothing to warn about at every start. When that folder is not a private folder of this user, the variable
// stays unset and Qt's own checks speak. Call before the QApplication is made.
void provideRuntimeDir();

}  // namespace valdoria::qt
