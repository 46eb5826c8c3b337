#pragma once
#include <optional>
#include <string>

namespace valdoria::qt {

// Whether Qt's platform that QT_QPA_PLATFORM names can start in this process: nothing when it can (or when the
// variable is unset, which leaves Qt's offscreen platform), else why not, in Qt's own words. Qt ends the whole
// process when its platform fails to start, so the trial runs once, in a child process that is thrown away; the
// answer is kept. Call it before the process's application is made.
std::optional<std::string> whyPlatformCannotStart();

}  // namespace valdoria::qt
