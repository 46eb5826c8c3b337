// The desktop host with nothing but a battle's timers running: a shown window with ten 60 ms timers and one
// 1 ms timer, for the given number of seconds (default 30). Prints the ticks it ran. Measured against
// bare_qt_timers by cpu_compare.sh.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "runtime/qt/desktop_host.h"
#include "timer_window.h"

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    QApplication app(argc, argv);
    valdoria::qt::DesktopHost host;
    valdoria::rt::Runtime runtime(host);
    host.attach(runtime);
    valdoria::bench::TimerWindow window(runtime, false);
    host.run([&] { window.show(); });
    QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    int status = QApplication::exec();
    std::printf("desktop host: %ld ticks of the 60 ms timers, %ld of the 1 ms timer in %d s\n", window.gaugeTicks,
                window.fastTicks, seconds);
    return status;
}
