/*
 * Turns the argument list into one CommandLine value and, later, tests a scale against a screen's
 * free area. The parser only sorts the arguments; parseCommandLine then settles errors, help and
 * version before it looks at the scale, which scaleOf takes from the option or the environment and
 * withScale checks for form alone. Whether the scale fits is left to scaleError, which the caller
 * runs once it knows the screen. Nothing here prints or exits: each outcome, failures included,
 * goes back to the caller as an action and a text, or as a message.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/scale_settings.h"

#ifndef VALDORIA_VERSION
// Stands in when the build defines no version; --version then begins with "valdoria 0".
#define VALDORIA_VERSION "0"
#endif

namespace valdoria::app {

namespace {

// The name in the usage line, the version line and the messages, whatever path the program was
// started by.
constexpr const char* kProgram = "valdoria";
using qt::kScaleVariable;

// The game, its goal and its keys, as the help tells them.
constexpr const char* kDescription =
    "Valdoria, a small battle game: your party of two, the hero \"??????\" and the\n"
    "ally \"Soldier\", fights four monsters in real time.\n"
    "\n"
    "How to play: choose Battle on the title window. Each member's gauge fills on\n"
    "its own; when it is full the Attacks window opens and the member acts: Fight,\n"
    "a spell or an item, at the target you chose. Fell all four monsters to win\n"
    "experience, gold and an item, then go on to the next battle. If the hero\n"
    "falls, the game asks whether to play again.\n"
    "\n"
    "Keys:\n"
    "  Title window    Up and Down move over the choices, Enter or Space chooses.\n"
    "  Battle          1 to 4 aim at monsters 1 to 4, 5 at the hero, 6 at the ally\n"
    "                  (also in Attacks).\n"
    "  Attacks window  Tab moves between the lists, Up and Down show a list's\n"
    "                  entries without using them, Enter uses the entry shown, F4\n"
    "                  or Alt+Down opens a list.\n"
    "  Menus           Alt+F the File menu, Alt+S the Sound menu, F10 the menu bar,\n"
    "                  from every battle window.\n"
    "  Pause           P or Pause pauses the game and lets it go on; a minimised\n"
    "                  battle window pauses it too.\n"
    "  Screen reader   F2 reads the party's life and magic and the target aloud,\n"
    "                  from every battle window.\n"
    "  Victory window  Enter or Space brings the next battle.\n"
    "  Game Over       Enter or Space plays again (Yes); Escape does not answer.\n"
    "  Info window     Escape closes it.\n"
    "  Full screen     F11 or Alt+Enter shows the game in full screen, and its\n"
    "                  windows again.\n"
    "The mouse does the same: click a name to aim at it, an entry of a list to\n"
    "act, the victory window to go on.\n"
    "With a screen reader (Orca) every choice, name, figure and gauge reads, and\n"
    "what happens is announced.\n"
    "\n"
    "Game controller (any that SDL knows, plugged in before or during play;\n"
    "several at once):\n"
    "  Title window    D-pad up and down move over the choices, A chooses,\n"
    "                  B closes the info window.\n"
    "  Battle          The shoulder buttons aim at the previous and next target\n"
    "                  (monsters 1 to 4, the hero, the ally), also in Attacks.\n"
    "  Attacks window  D-pad up and down show a list's entries without using\n"
    "                  them, left and right move between the lists, A uses the\n"
    "                  entry shown.\n"
    "  Start           Pauses the game and lets it go on; a controller taken out\n"
    "                  in a battle pauses it too.\n"
    "  Back            Opens the battle window's menus: the d-pad moves, A\n"
    "                  chooses, B closes.\n"
    "  Y               Has a screen reader read the party's state aloud, as F2.\n"
    "  Victory window  A brings the next battle.\n"
    "  Game Over       A plays again (Yes); B does not answer.\n"
    "\n"
    "The music pauses with the game. It is played through FluidSynth with the\n"
    "system's General MIDI SoundFont: the file VALDORIA_SOUNDFONT names, else\n"
    "FluidSynth's own default, else one in /usr/share/sounds/sf2 or\n"
    "/usr/share/sounds/sf3. The Sound menu's choice, a --scale and full screen are\n"
    "kept in $XDG_CONFIG_HOME/valdoria/ (by default ~/.config/valdoria/).\n"
    "In a Wayland session the game runs through XWayland when it is there, since it\n"
    "places its windows itself; set QT_QPA_PLATFORM=wayland to run on Wayland,\n"
    "where the compositor places them.";

// The options Qt's applications take for themselves (QGuiApplication, QApplication, the X11 platform), which
// QApplication removes from the arguments. Before it has, these pass; any other option is an error at once, also
// where no window system is reachable.
bool qtOption(const QString& name) {
    // Kept without dashes, as optionName returns them. The match is exact and minds upper and
    // lower case, so "-Style" still counts as unknown.
    static const QStringList names{
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display",
        "geometry", "title", "name", "visual", "ncols", "cmap", "im", "inputstyle", "nograb", "dograb", "sync",
        "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "testability", "dialogs"};
    return names.contains(name);
}

constexpr const char* kLicence =
    "Copyright 2026 the Valdoria developers. The program is under the MIT licence,\n"
    "its pictures and music under Creative Commons Attribution 4.0, and the\n"
    "Liberation Sans fonts inside it under the GNU GPL version 2 with the font\n"
    "exception.\n";

// Takes the bare message, without program name or final newline, and adds both with a pointer to
// --help. The two places are filled in a single arg() call, so a "%1" the player typed inside the
// message is left as it stands.
CommandLine failure(const QString& message) {
    return {CommandLine::Action::Error, std::nullopt,
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, message)};
}

// The name an option argument gives ("--name=value", "-name"): what follows its one or two dashes, up to an '='; none
// for an argument that is no option.
std::optional<QString> optionName(const QString& argument) {
    if (!argument.startsWith(QLatin1Char('-'))) return std::nullopt;
    const int dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    // "--platform=xcb" has two dashes, leaving "platform=xcb" and then "platform"; "-style" has
    // one and gives "style".
    const QString name = argument.mid(dashes).section(QLatin1Char('='), 0, 0);
    // A lone "-" or "--" has no name, and so counts as no option.
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// "--scale 3", "VALDORIA_SCALE=3": a setting as the player gave it.
QString settingWithValue(const QString& setting, const QString& value) {
    // The leading dash alone tells an option from an environment variable.
    return setting.startsWith('-') ? setting + ' ' + value : setting + '=' + value;
}

// A scale the player gave, by the option or the environment: at least 1, a whole number or one with a fraction of
// up to three decimals (1.5, 2.25), not yet checked against the screen.
CommandLine withScale(const QString& setting, const QString& given) {
    const std::optional<double> value = qt::givenScale(given);
    // A value that cannot be read is an error, not a reason to fall back to another scale.
    if (!value) {
        // The hint at "auto" is given for the option only, because scaleOf does not look for that
        // word in the environment's value.
        return failure(QStringLiteral("%1 takes a number from 1 up to the largest scale that fits the screen, such as 2 "
                                      "or 1.5%2, not '%3'")
                           .arg(setting, setting == QLatin1String("--scale") ? QStringLiteral(", or auto") : QString(),
                                given));
    }
    CommandLine line;
    line.scale = *value;
    // Must be exact: the message for an unfit scale quotes it, and the game keeps a scale for
    // later runs only when this is "--scale".
    line.scaleSetting = setting;
    return line;
}

// The environment's scale is read as the option is; the option wins over it, and "--scale auto" also forgets a scale
// kept from an earlier run.
CommandLine scaleOf(const QCommandLineParser& parser, const QCommandLineOption& scale) {
    if (parser.isSet(scale)) {
        // When the option is repeated the last one wins, and the earlier values are not even
        // checked: "--scale x --scale 3" gives 3. The list cannot be empty here, since a --scale
        // without a value has already failed to parse.
        const QString given = parser.values(scale).last();
        if (given == QLatin1String("auto")) {
            // The scale itself stays empty, and returning here leaves VALDORIA_SCALE unread.
            CommandLine line;
            line.autoScale = true;
            return line;
        }
        return withScale(QStringLiteral("--scale"), given);
    }
    if (std::optional<QString> given = qt::scaleVariable()) {
        return withScale(QString::fromLatin1(kScaleVariable), *given);
    }
    // No scale and no autoScale: the caller is free to use a kept one.
    return {};
}

}  // namespace

// The first check that decides ends the reading, in this order: parse error, help, version, stray
// argument, bad scale, contradictory window options. So "--help --scale x" still shows the help,
// while "--help --nonsense" is an error.
CommandLine parseCommandLine(const QStringList& arguments, bool lenient) {
    const QCommandLineOption help({"h", "help"}, "Show this help and quit.");
    const QCommandLineOption version({"v", "version"}, "Show the version and quit.");
    // The last argument, "N", is what makes the option take a value; without it the 3 of "--scale
    // 3" would be a stray argument.
    const QCommandLineOption scale(
        "scale",
        "Show the windows N times their design size, from 1 to the largest that fits the screen, instead of the "
        "largest whole number that fits (the VALDORIA_SCALE environment variable does the same). N may have a "
        "fraction (1.5): the pictures are then blown up to the whole number above and brought down by one smooth "
        "step, so that their pixels stay even. The game keeps N for the next runs; 'auto' goes back to the largest "
        "whole scale that fits.",
        "N");
    QCommandLineParser parser;
    // Qt's own options are single-dash words: "-reverse" is not -r -e -v (--version) ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption fullScreen(
        "fullscreen",
        "Show the game in full screen, as F11 or Alt+Enter does: one surface covering the screen, the battle window "
        "as large as fits, every window of the game inside it. The game keeps the choice for the next runs.");
    const QCommandLineOption windowed("windowed", "Show the game in its own windows again (and keep that).");
    parser.addOptions({help, version, scale, fullScreen, windowed});

    // parse() only reports a failure, where process() would print the message and end the program
    // itself.
    bool parsed = parser.parse(arguments);
    if (!parsed && lenient && !parser.unknownOptionNames().isEmpty()) {
        // Read again without Qt's own options, so that only errors in the game's own (and options that are no one's)
        // remain.
        const QStringList unknown = parser.unknownOptionNames();
        QStringList known;
        for (const QString& argument : arguments) {
            const std::optional<QString> name = optionName(argument);
            // Only an option that is both unknown to the parser and one of Qt's is dropped; its
            // separate value stays. "valdoria -platform xcb --scale 2" becomes "valdoria xcb
            // --scale 2". The program's name has no dash, so it keeps the first place, which the
            // parser skips.
            if (!name || !unknown.contains(*name) || !qtOption(*name)) known << argument;
        }
        // The second reading replaces the results and the error text of the first.
        parsed = parser.parse(known);
    }
    if (!parsed) return failure(parser.errorText());
    if (parser.isSet(help)) {
        // Qt names the program by the path it was started with; the help names the command instead.
        QString text = parser.helpText();
        text.replace(0, text.indexOf('\n'), QStringLiteral("Usage: %1 [options]").arg(kProgram));
        return {CommandLine::Action::Help, std::nullopt, text};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Action::Version, std::nullopt,
                QStringLiteral("%1 %2\n%3").arg(kProgram, VALDORIA_VERSION, kLicence)};
    }
    // A lenient reading cannot tell a stray word from the value left behind by a dropped Qt
    // option, such as "xcb" above, so strays are refused only in the strict one.
    if (!lenient && !parser.positionalArguments().isEmpty()) {
        return failure(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }
    CommandLine line = scaleOf(parser, scale);
    // Only an error has another action here.
    if (line.action != CommandLine::Action::Play) return line;
    if (parser.isSet(fullScreen) && parser.isSet(windowed)) {
        return failure(QStringLiteral("--fullscreen and --windowed ask for opposite things; give one of them"));
    }
    // With neither option the value stays empty, which lets the caller fall back on the kept
    // choice.
    if (parser.isSet(fullScreen)) line.fullScreen = true;
    if (parser.isSet(windowed)) line.fullScreen = false;
    return line;
}

QString scaleError(double scale, QSize available, const QString& setting) {
    const int largest = qt::chooseScale(available);
    // The small allowance keeps a fractional scale that fills the area exactly from being refused
    // over floating-point rounding.
    const bool fits = scale * qt::kBattleWindowPixels.width() <= available.width() + 1e-6 &&
                      scale * qt::kBattleWindowPixels.height() <= available.height() + 1e-6;
    // Below 1 is refused on any screen. A scale up to the largest whole one passes even if the
    // product test fails, so the scale the message recommends is not itself refused. With a
    // largest of 2, a 2.25 passes only if the window at that size fits.
    if (scale >= 1 && (fits || scale <= largest)) return {};
    // Each arg() fills the lowest number still open, so the calls must stay in this order. The
    // scale named is the largest whole one; a somewhat larger fraction may fit too.
    return QStringLiteral("%1: %2 does not fit this screen (%3 x %4 pixels free): the largest scale that fits is %5\n")
        .arg(kProgram)
        .arg(settingWithValue(setting, QString::number(scale)))
        .arg(available.width())
        .arg(available.height())
        .arg(largest);
}

}  // namespace valdoria::app
