#include "app/command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include "runtime/qt/desktop_host.h"

#ifndef VALDORIA_VERSION
#define VALDORIA_VERSION "0"
#endif

namespace valdoria::app {

namespace {

constexpr const char* kProgram = "valdoria";

CommandLine failure(const QString& message) {
    return {CommandLine::Action::Error, std::nullopt,
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, message)};
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments, bool lenient) {
    const QCommandLineOption help({"h", "help"}, "Show this help and quit.");
    const QCommandLineOption version({"v", "version"}, "Show the version and quit.");
    const QCommandLineOption scale(
        "scale",
        "Show the windows N times their design size, a whole number from 1 to the largest that fits the "
        "screen, instead of the largest one (the VALDORIA_SCALE environment variable does the same).",
        "N");
    QCommandLineParser parser;
    // Qt's own options are single-dash words: "-reverse" is not -r -e -v (--version) ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Valdoria, a small battle game: your party of two fights four monsters in real time.\n"
        "The music is played through FluidSynth with the system's General MIDI SoundFont.\n"
        "In a Wayland session the game runs through XWayland when it is there, since it places its windows itself;\n"
        "set QT_QPA_PLATFORM=wayland to run on Wayland, where the compositor places them.");
    parser.addOptions({help, version, scale});

    bool parsed = parser.parse(arguments);
    if (!parsed && lenient && !parser.unknownOptionNames().isEmpty()) {
        // Read again without the options that may be Qt's, so that only errors in the game's own remain.
        const QStringList unknown = parser.unknownOptionNames();
        QStringList known;
        for (const QString& argument : arguments) {
            static const QRegularExpression optionName("^--?([^=]+)");
            const QRegularExpressionMatch match = optionName.match(argument);
            if (!match.hasMatch() || !unknown.contains(match.captured(1))) known << argument;
        }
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
        return {CommandLine::Action::Version, std::nullopt, QStringLiteral("%1 %2\n").arg(kProgram, VALDORIA_VERSION)};
    }
    if (!lenient && !parser.positionalArguments().isEmpty()) {
        return failure(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }
    CommandLine line;
    if (parser.isSet(scale)) {
        const QString given = parser.values(scale).last();
        static const QRegularExpression wholeNumber("^[0-9]{1,4}$");
        const int value = wholeNumber.match(given).hasMatch() ? given.toInt() : 0;
        if (value < 1) {
            return failure(QStringLiteral("--scale takes a whole number from 1 up to the largest scale that fits "
                                          "the screen, not '%1'")
                               .arg(given));
        }
        line.scale = value;
    }
    return line;
}

QString scaleError(int scale, QSize available) {
    const int largest = qt::chooseScale(available);
    if (scale >= 1 && scale <= largest) return {};
    return QStringLiteral("%1: --scale %2 does not fit this screen (%3 x %4 pixels free): the largest scale that "
                          "fits is %5\n")
        .arg(kProgram)
        .arg(scale)
        .arg(available.width())
        .arg(available.height())
        .arg(largest);
}

}  // namespace valdoria::app
