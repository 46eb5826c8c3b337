#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace valdoria::app {

// What the game's command line asks for.
struct CommandLine {
    enum class Action { Play, Help, Version, Error };
    Action action = Action::Play;
    std::optional<int> scale;  // --scale N: a whole number of at least 1, not yet checked against the screen
    QString text;              // the help text, the version line or the error message, ending in a newline
    bool autoScale = false;    // --scale auto: the scale the screen gives, whatever was kept from an earlier run
};

// Reads the game's arguments (the first one is the program's name). Needs no QApplication, so that --help,
// --version and a malformed value answer also where no window system is reachable. Before QApplication has
// taken out Qt's own options (-platform, -style, ...), read them `lenient`ly: options and arguments it does
// not know then pass; read QApplication::arguments() strictly afterwards.
CommandLine parseCommandLine(const QStringList& arguments, bool lenient = false);

// The message for a --scale that does not fit a screen whose free area is `available`; empty when it fits.
QString scaleError(int scale, QSize available);

}  // namespace valdoria::app
