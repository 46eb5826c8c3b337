#pragma once
#include <array>
#include <string>

#include "runtime/form.h"

namespace valdoria::bench {

// The clock load of a battle: ten 60 ms timers and one 1 ms timer on one window. With `writeCells`, each 60 ms
// tick counts one up in a hidden label, read and written as text as the game's gauges do; otherwise every tick
// only counts in a plain number, the same work as a bare QTimer's handler.
class TimerWindow : public rt::Form {
public:
    TimerWindow(rt::Runtime& runtime, bool writeCells)
        : rt::Form(runtime, "frmClock", {.caption = "Clock", .width = 7155, .height = 7770}) {
        for (size_t i = 0; i < gauges.size(); ++i) {
            rt::Label* cell = &cells[i];
            gauges[i].onTick = [this, cell, writeCells] {
                ++gaugeTicks;
                if (writeCells) cell->setCaption(std::to_string(std::stoi(cell->caption()) + 1));
            };
        }
        fast.onTick = [this] { ++fastTicks; };
    }

    std::array<rt::Label, 10> cells{
        cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7), cell(8), cell(9)};
    std::array<rt::Timer, 10> gauges{
        gauge(0), gauge(1), gauge(2), gauge(3), gauge(4), gauge(5), gauge(6), gauge(7), gauge(8), gauge(9)};
    rt::Timer fast{*this, "timFast", {.interval = 1}};
    long gaugeTicks = 0;
    long fastTicks = 0;

private:
    rt::Label cell(int i) {
        return rt::Label(*this, "lblGauge", rt::hidden(rt::at(120, 120 + i * 300, 615, 255)), {.caption = "0"}, nullptr, i);
    }
    rt::Timer gauge(int i) { return rt::Timer(*this, "timGauge" + std::to_string(i), {.interval = 60}); }
};

}  // namespace valdoria::bench
