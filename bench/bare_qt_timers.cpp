// The yardstick for the desktop host's idle cost: a bare Qt window of the battle window's size running ten plain
// 60 ms QTimers, for the given number of seconds (default 30). Prints the ticks it ran.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(477, 518);
    window.show();
    std::array<QTimer, 10> timers;
    long ticks = 0;
    for (QTimer& timer : timers) {
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(60);
    }
    QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    int status = QApplication::exec();
    std::printf("bare Qt window: %ld ticks of the 60 ms timers in %d s\n", ticks, seconds);
    return status;
}
