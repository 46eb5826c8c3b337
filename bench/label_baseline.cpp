// The yardstick for a display at the game's pace: a QLabel the battle window's size whose text ten 60 ms QTimers
// keep up to date, about 17 times a second (once each time all ten have ticked once more), for the given number
// of seconds (default 30). It also stands for the bare Qt window showing one line of text in the memory measures.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0"));
    label.resize(477, 518);
    label.show();
    std::array<QTimer, 10> timers;
    long ticks = 0;
    for (QTimer& timer : timers) {
        QObject::connect(&timer, &QTimer::timeout, [&ticks, &label] {
            if (++ticks % 10 == 0) label.setText(QString::number(ticks / 10));
        });
        timer.start(60);
    }
    QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    int status = QApplication::exec();
    std::printf("label baseline: %ld ticks of the 60 ms timers in %d s\n", ticks, seconds);
    return status;
}
