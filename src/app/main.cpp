// Valdoria: the game on the desktop.
#include <QApplication>
#include <QByteArray>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/game_style.h"
#include "runtime/qt/runtime_dir.h"
#include "runtime/qt/scale_settings.h"
#include "runtime/qt/screen_reader_bridge.h"
#include "runtime/qt/sharp_scale.h"
#include "runtime/qt/start_ahead.h"
#include "windows/game.h"
#include "windows/screen_reader.h"
#ifdef VALDORIA_HAVE_SOUND
#include "sound/fluid_midi.h"
#endif

#ifndef VALDORIA_APP_ID
#define VALDORIA_APP_ID "valdoria"
#endif

namespace {

constexpr const char* kNoDisplayAdvice =
    "run Valdoria in a graphical session, or set DISPLAY to a running X server (for example DISPLAY=:0)";

bool displayConfigured() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The game opens its windows at places of its own (the command window beside the battle window), which a Wayland
// compositor lets no client choose. In a Wayland session that also offers an X server (XWayland), the game goes
// through the X server, unless the player chose Qt's platform (QT_QPA_PLATFORM or -platform); where the X server
// cannot be reached, Qt falls back to Wayland and the compositor places the windows.
void preferXWayland(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!wayland) return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform" || argument.startsWith("-platform=") ||
            argument.startsWith("--platform=")) {
            return;
        }
    }
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

// While the window system starts, Qt's complaints are held back: when it cannot start, the player gets one
// clear line instead of Qt's fatal error and its abort.
bool startingUp = true;
QStringList heldMessages;

// What the player set, and Qt's own reason for failing: its held warnings, or else the first line of its fatal error.
QString startFailure(const QString& fatal) {
    QStringList said;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name)) said << QString::fromLatin1(name) + "=" + qEnvironmentVariable(name);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) said.prepend("no DISPLAY");
    QStringList reasons;
    for (const QString& held : heldMessages) reasons << held.simplified();
    if (reasons.isEmpty()) reasons << fatal.section('\n', 0, 0).simplified();
    return said.join(", ") + "; Qt: " + reasons.join("; ");
}

void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg && startingUp) {
        std::fprintf(stderr, "no display found: could not open the window system (%s); %s\n",
                     startFailure(message).toLocal8Bit().constData(), kNoDisplayAdvice);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (startingUp) {
        heldMessages << message;
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Prints the help, the version or a command-line error; the exit status to leave with. Help or a version that
// cannot be written (a full disk, a closed pipe) is a failure, said on stderr.
int answer(const valdoria::app::CommandLine& commandLine) {
    const bool failed = commandLine.action == valdoria::app::CommandLine::Action::Error;
    std::FILE* stream = failed ? stderr : stdout;
    if (std::fputs(commandLine.text.toLocal8Bit().constData(), stream) < 0 || std::fflush(stream) != 0) {
        if (!failed) std::fprintf(stderr, "valdoria: cannot write to standard output: %s\n", std::strerror(errno));
        return failed ? 2 : 1;
    }
    return failed ? 2 : 0;
}

// Set for the run started again when a kept scale with a fraction no longer fits the screen: that run leaves it out.
constexpr const char* kKeptScaleUnfit = "VALDORIA_KEPT_SCALE_UNFIT";

// The scale the windows are to show at, known before the window system starts, so that one with a fraction can ask
// Qt for it: the one given, else the one kept from an earlier run.
std::optional<double> scaleBeforeStart(const valdoria::app::CommandLine& commandLine) {
    if (commandLine.scale) return commandLine.scale;
    if (commandLine.autoScale || !qEnvironmentVariableIsEmpty(kKeptScaleUnfit)) return std::nullopt;
    return valdoria::app::Settings().read().scale;
}

// The primary screen's free area in its own pixels (Qt's are fewer by its factor for a scale with a fraction).
QSize freeArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize logical = screen->availableGeometry().size();
    const double factor = valdoria::qt::shownFactor();
    return QSize(static_cast<int>(std::lround(logical.width() * factor)),
                 static_cast<int>(std::lround(logical.height() * factor)));
}

// The program's own arguments as it was started (QApplication takes Qt's out of argv), for a start again.
std::vector<char*> startArguments;

// A kept scale with a fraction that no longer fits (a smaller screen than last time): the factor it asked of Qt
// cannot be taken back in this run, so the game starts again without it, at the largest whole scale that fits.
[[noreturn]] void startAgainWithoutKeptScale() {
    qputenv(kKeptScaleUnfit, "1");
    valdoria::qt::forgetShownScale();
    execv("/proc/self/exe", startArguments.data());
    std::fprintf(stderr, "valdoria: could not start again at a scale that fits the screen\n");
    std::_Exit(1);
}

// What the player chose in earlier runs: a --scale given now is kept (auto forgets it); without it or VALDORIA_SCALE,
// the kept scale shows the windows where it still fits the screen.
valdoria::app::KeptSettings useKeptSettings(valdoria::app::Settings& settings,
                                            const valdoria::app::CommandLine& commandLine,
                                            valdoria::qt::DesktopHost& host) {
    valdoria::app::KeptSettings kept = settings.read();
    const bool unfitBefore = !qEnvironmentVariableIsEmpty(kKeptScaleUnfit);
    qunsetenv(kKeptScaleUnfit);
    if (commandLine.autoScale) {
        settings.keepScale(std::nullopt);
    } else if (commandLine.scale) {
        // A --scale is kept; VALDORIA_SCALE holds for the runs that set it only.
        if (commandLine.scaleSetting == QLatin1String("--scale")) settings.keepScale(commandLine.scale);
    } else if (kept.scale && !unfitBefore) {
        if (valdoria::app::scaleError(*kept.scale, freeArea()).isEmpty()) {
            host.setScale(valdoria::qt::sharpScale(*kept.scale).game);
        } else if (!valdoria::qt::isWholeScale(*kept.scale)) {
            startAgainWithoutKeptScale();
        }
    }
    return kept;
}

#ifdef VALDORIA_HAVE_SOUND
// Starts the music once the first window has been painted: the synthesizer's start-up (loading FluidSynth, opening
// the sound output, reading the SoundFont) then no longer competes with the window's for the processor.
class StartMusicOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] { valdoria::sound::startMusic(); });
        }
        return false;
    }
};
#endif

// The process's surroundings set before Qt starts: the scale, the window picture's path, the platform, the runtime
// folder and the sound stream's name.
void prepareEnvironment(int argc, char** argv, const valdoria::app::CommandLine& commandLine) {
    // The game scales its pixel art itself by whole numbers; Qt's own fractional scaling would blur it. A scale with a
    // fraction is the game's own: the windows laid out at scale 1, and shown by Qt at the scale.
    valdoria::qt::takeOverScaleSettings();
    if (std::optional<double> scale = scaleBeforeStart(commandLine)) valdoria::qt::showAtScale(*scale);
    startArguments.assign(argv, argv + argc);
    startArguments.push_back(nullptr);
    // The window's picture goes to the X server in the request itself rather than through shared memory: the
    // game redraws a few small gauges at a time, and shared memory would make every redraw of the same spot
    // wait for the server to answer first (an extra wake-up on each gauge tick).
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    preferXWayland(argc, argv);
    valdoria::qt::provideRuntimeDir();
#ifdef VALDORIA_HAVE_SOUND
    valdoria::sound::nameSoundStream();
#endif
}

// The application's name, icon and style.
void nameApplication() {
    QApplication::setApplicationName("Valdoria");
    // The desktop entry's name (the AppStream ID): the desktop matches the game's windows to its entry by it.
    QApplication::setDesktopFileName(VALDORIA_APP_ID);
    // Windows whose designs carry no icon of their own (the command window, message boxes) show the game's.
    valdoria::qt::giveWindowIcon(nullptr, ":/pictures/icon.png");
    valdoria::qt::useGameStyle();
}

// A scale given on the command line or by VALDORIA_SCALE, when the screen can show it; false (and why, on stderr)
// when it cannot.
bool useGivenScale(const valdoria::app::CommandLine& commandLine, valdoria::qt::DesktopHost& host) {
    if (!commandLine.scale) return true;
    const QString error = valdoria::app::scaleError(*commandLine.scale, freeArea(), commandLine.scaleSetting);
    if (!error.isEmpty()) {
        std::fputs(error.toLocal8Bit().constData(), stderr);
        return false;
    }
    host.setScale(valdoria::qt::sharpScale(*commandLine.scale).game);
    return true;
}

// The game on the desktop host, until it ends; the exit status.
int play(QApplication& app, const valdoria::app::CommandLine& commandLine) {
    valdoria::qt::DesktopHost host;
    if (!useGivenScale(commandLine, host)) return 2;
    valdoria::app::Settings settings;
    const valdoria::app::KeptSettings kept = useKeptSettings(settings, commandLine, host);
    // From here on nothing changes the environment (a start again without the kept scale is decided above).
    const valdoria::qt::StartAhead startAhead;
    valdoria::Game game(host);
    host.attach(game.rt);
    // Full screen as asked now, else as last chosen; each change is kept.
    if (commandLine.fullScreen) settings.keepFullScreen(*commandLine.fullScreen);
    if (commandLine.fullScreen.value_or(kept.fullScreen.value_or(false))) host.setFullScreen(true);
    host.onFullScreenChanged = [&settings](bool on) { settings.keepFullScreen(on); };
    valdoria::qt::installScreenReader(host, game.rt, std::make_unique<valdoria::GameScreenReader>(game));
    valdoria::app::keepSoundChoice(game, settings, kept.soundOn);
#ifdef VALDORIA_HAVE_SOUND
    game.rt.midiFactory = [] { return valdoria::sound::makeMidiDevice(); };
    valdoria::sound::holdMusic();
    StartMusicOnFirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QTimer::singleShot(1000, [] { valdoria::sound::startMusic(); });  // in case nothing is ever painted
#else
    (void)app;
#endif
    game.start();
    host.sync();
    return host.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    valdoria::app::CommandLine commandLine = valdoria::app::parseCommandLine(arguments, /*lenient=*/true);
    if (commandLine.action != valdoria::app::CommandLine::Action::Play) return answer(commandLine);
    if (!displayConfigured()) {
        std::fprintf(stderr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set; %s\n", kNoDisplayAdvice);
        return 1;
    }
    prepareEnvironment(argc, argv, commandLine);
    try {
        qInstallMessageHandler(startupMessages);
        QApplication app(argc, argv);
        startingUp = false;
        qInstallMessageHandler(nullptr);
        for (const QString& message : heldMessages) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        // QApplication has taken out Qt's own options: what is left must all be the game's.
        commandLine = valdoria::app::parseCommandLine(QApplication::arguments());
        if (commandLine.action != valdoria::app::CommandLine::Action::Play) return answer(commandLine);
        nameApplication();
        return play(app, commandLine);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "valdoria: %s\n", error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "valdoria: stopped by an unexpected error\n");
        return 1;
    }
}
