// valdoria-wm-driver: the game as the player runs it (the desktop host on the real clock, on whatever platform Qt
// is given), for the window-manager tests. The player's input comes from the X server (xdotool); standard input
// takes a few test commands, one a line, each answered with one line on standard output:
//   set FORM.CONTROL.PROP VALUE   writes a property as the game's code would (to bring on a victory or a defeat)
//   get FORM[.CONTROL].PROP       reads a property as the game's code would (an empty line for an empty text)
//   frame FORM                    the window's frame on the screen as Qt knows it: "X Y W H", or "none"
//   where FORM.CONTROL            the control's widget on the screen: "X Y W H", or "none"
//   covered X Y W H               what a frame there covers of what the player must see on the battle window
//                                 (names separated by blanks), or "nothing"
//   state FORM                    "shown" or "hidden", then "minimised" or "normal", then "active" or "inactive"
//   minimise FORM                 minimises the window from the program, as a client-drawn title bar's button does
//   click FORM.CONTROL            the control's click, where the player could click it (for Wayland, where no
//                                 input can be sent from outside); click FORM, a click on the window itself
//   surface                       in full screen: "full WxH" when the surface is shown full screen (its size), else
//                                 "windowed"
//   quit                          ends the game
// With VALDORIA_DRIVER_FULLSCREEN=1 the game starts in full screen.
#include <QApplication>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "must_see.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/game_style.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/surface_windows.h"
#include "windows/game.h"

namespace {

using valdoria::qt::FormWindow;

std::string rectText(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

class Driver {
public:
    Driver(valdoria::qt::DesktopHost& host, valdoria::Game& game) : host_(host), game_(game) {}

    std::string answer(const std::string& line) {
        std::istringstream in(line);
        std::string command, name;
        in >> command;
        if (command == "quit") {
            host_.run([this] { game_.rt.end(); });
            return "ok";
        }
        if (command == "surface") {
            valdoria::qt::SurfaceWindows* surface = host_.surface();
            if (!surface) return "windowed";
            QWidget& view = surface->view();
            const bool full = view.isVisible() && view.windowHandle() &&
                              (view.windowHandle()->windowStates() & Qt::WindowFullScreen);
            return full ? "full " + std::to_string(view.width()) + "x" + std::to_string(view.height()) : "shown";
        }
        if (command == "covered") {
            int x = 0, y = 0, w = 0, h = 0;
            in >> x >> y >> w >> h;
            FormWindow* battle = host_.windowOf(game_.frmMain);
            if (!battle) return "error: no battle window";
            std::string covered =
                valdoria::qt::coveredOnBattleWindow(QRect(x, y, w, h), battle->mapToGlobal(QPoint(0, 0)), *battle);
            return covered.empty() ? "nothing" : covered;
        }
        in >> name;
        auto dot = name.find('.');
        valdoria::rt::Form* form = game_.rt.findForm(name.substr(0, dot));
        if (!form) return "error: no window " + name;
        FormWindow* window = host_.windowOf(*form);
        if (command == "set") {
            auto last = name.rfind('.');
            valdoria::rt::Control* control = last == dot ? nullptr : form->findControl(name.substr(dot + 1, last - dot - 1));
            std::string value;
            std::getline(in >> std::ws, value);
            if (!control) return "error: no control " + name;
            bool done = false;
            host_.run([&] { done = !control->setProperty(name.substr(last + 1), value).has_value(); });
            return done ? "ok" : "error: cannot set " + name;
        }
        if (command == "get") {
            auto last = name.rfind('.');
            valdoria::rt::Control* control = last == dot ? nullptr : form->findControl(name.substr(dot + 1, last - dot - 1));
            if (!control && last != dot) return "error: no control " + name;
            std::optional<std::string> value;
            host_.run([&] {
                value = control ? control->getProperty(name.substr(last + 1)) : form->getProperty(name.substr(last + 1));
            });
            return value ? *value : "error: no property " + name;
        }
        if (command == "frame") return window && window->isVisible() ? rectText(window->frameGeometry()) : "none";
        if (command == "where") {
            valdoria::rt::Control* control = dot == std::string::npos ? nullptr : form->findControl(name.substr(dot + 1));
            QWidget* widget = control ? host_.widgetOf(*control) : nullptr;
            if (!widget || !widget->isVisible()) return "none";
            return rectText(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
        }
        if (command == "state") {
            if (!window) return "hidden normal inactive";
            return std::string(window->isVisible() ? "shown" : "hidden") +
                   (window->isMinimized() ? " minimised" : " normal") +
                   (window->isActiveWindow() ? " active" : " inactive");
        }
        if (command == "click" && dot == std::string::npos) {
            if (!form->onClick) return "error: " + name + " takes no click";
            if (form->whyUnreachable()) return "ignored";
            host_.run([form] { form->onClick(); });
            return "ok";
        }
        if (command == "click") {
            valdoria::rt::Control* control = dot == std::string::npos ? nullptr : form->findControl(name.substr(dot + 1));
            if (!control) return "error: no control " + name;
            if (!control->userCanReach()) return "ignored";
            host_.run([control] { control->click(); });
            return "ok";
        }
        if (command == "minimise") {
            if (!window || !window->windowHandle()) return "error: not shown";
            window->windowHandle()->setWindowState(Qt::WindowMinimized);
            return "ok";
        }
        return "error: unknown command " + command;
    }

private:
    valdoria::qt::DesktopHost& host_;
    valdoria::Game& game_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Valdoria");
    QApplication::setDesktopFileName("valdoria");
    QApplication::setWindowIcon(valdoria::qt::iconAtAllSizes(":/pictures/icon.png"));
    valdoria::qt::useGameStyle();
    valdoria::qt::DesktopHost host;
    valdoria::Game game(host);
    host.attach(game.rt);
    Driver driver(host, game);
    if (qEnvironmentVariableIntValue("VALDORIA_DRIVER_FULLSCREEN") == 1) host.setFullScreen(true);

    // Lines are read on their own thread and answered on the game's, between its events.
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            QMetaObject::invokeMethod(
                &app,
                [&driver, line] {
                    std::string reply = driver.answer(line);
                    std::printf("%s\n", reply.c_str());
                    std::fflush(stdout);
                },
                Qt::BlockingQueuedConnection);
        }
    });
    reader.detach();

    game.start();
    host.sync();
    int status = host.exec();
    std::fflush(stdout);
    std::_Exit(status);  // the reader may still wait on standard input
}
