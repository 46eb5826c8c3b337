#pragma once
#include <optional>
#include <string>

#include "runtime/form.h"

namespace valdoria::qt {

// For a program without a window of its own (the console): makes the process's QApplication, once, on the platform
// QT_QPA_PLATFORM names (Qt's offscreen one when unset), and keeps it to the end of the process.
void ensureApplication();

// Draws a window as the desktop host shows it (its menu bar included) at scale 1 into a PNG file. Returns why
// not on failure. Works without a screen: with no QApplication yet, one is made on Qt's offscreen platform (or the
// one QT_QPA_PLATFORM names; when that one cannot start, nothing is drawn and the answer says why).
// Reads the window's state without loading it.
std::optional<std::string> renderFormToPng(rt::Form& form, const std::string& path);

}  // namespace valdoria::qt
