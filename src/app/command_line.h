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
    // --scale N, or else VALDORIA_SCALE=N: at least 1, a whole number or one with a fraction (shown by the sharp
    // method), not yet checked against the screen
    std::optional<double> scale;
    QString text;              // the help text, the version line or the error message, ending in a newline
    QString scaleSetting = QStringLiteral("--scale");  // where the scale came from: "--scale" or "VALDORIA_SCALE"
    bool autoScale = false;    // --scale auto: the scale the screen gives, whatever was kept from an earlier run
    std::optional<bool> fullScreen{};  // --fullscreen (true) or --windowed (false)
};

// Reads the game's arguments (the first one is the program's name). Needs no QApplication, so that --help,
// --version and a malformed value answer also where no window system is reachable. Before QApplication has
// taken out Qt's own options (-platform, -style, ...), read them `lenient`ly: options and arguments it does
// not know then pass; read QApplication::arguments() strictly afterwards. Without --scale, VALDORIA_SCALE (when
// set and not empty) is read the same way.
CommandLine parseCommandLine(const QStringList& arguments, bool lenient = false);

// The message for a scale given by `setting` ("--scale" or "VALDORIA_SCALE") that does not fit a screen whose free
// area is `available`; empty when it fits.
QString scaleError(double scale, QSize available, const QString& setting = QStringLiteral("--scale"));

}  // namespace valdoria::app
