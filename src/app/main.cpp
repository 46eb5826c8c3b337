// Valdoria: the game on the desktop.
#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/runtime_dir.h"
#include "windows/game.h"
#ifdef VALDORIA_HAVE_SOUND
#include "sound/fluid_midi.h"
#endif

namespace {

constexpr const char* kNoDisplayAdvice =
    "run Valdoria in a graphical session, or set DISPLAY to a running X server (for example DISPLAY=:0)";

bool displayConfigured() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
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

}  // namespace

int main(int argc, char** argv) {
    if (!displayConfigured()) {
        std::fprintf(stderr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set; %s\n", kNoDisplayAdvice);
        return 1;
    }
    // The game scales its pixel art itself by whole numbers; Qt's own fractional scaling would blur it.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    valdoria::qt::provideRuntimeDir();
    try {
        qInstallMessageHandler(startupMessages);
        QApplication app(argc, argv);
        startingUp = false;
        qInstallMessageHandler(nullptr);
        for (const QString& message : heldMessages) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        QApplication::setApplicationName("Valdoria");
        QApplication::setStyle("Fusion");

        valdoria::qt::DesktopHost host;
        valdoria::Game game(host);
        host.attach(game.rt);
#ifdef VALDORIA_HAVE_SOUND
        game.rt.midiFactory = [] { return valdoria::sound::makeMidiDevice(); };
#endif
        game.start();
        host.sync();
        return host.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "valdoria: %s\n", error.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "valdoria: stopped by an unexpected error\n");
        return 1;
    }
}
