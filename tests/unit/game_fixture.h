#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/headless_host.h"
#include "windows/game.h"

namespace valdoria::testing {

// A music device that only writes down what it was told ("open FILE", "play", "stop"), in order, into a log that
// all the game's music controls share.
struct RecordingDevice : rt::MidiDevice {
    explicit RecordingDevice(std::vector<std::string>& log) : log(log) {}
    void open(const std::string& fileName) override { log.push_back("open " + fileName); }
    void play() override { log.push_back("play"); }
    void stop() override { log.push_back("stop"); }
    std::vector<std::string>& log;
};

// A whole game on the headless host: a virtual clock, queued random values and queued answers.
struct GameTest : ::testing::Test {
    rt::HeadlessHost host{"/opt/valdoria"};
    Game game{host};
    FrmMain& m = game.frmMain;
    FrmAttack& a = game.frmAttack;

    void advance(int ms) { host.advance(game.rt, ms); }
    void queue(std::initializer_list<float> values) {
        for (float v : values) game.rt.rng().queue(v);
    }
    // Runs one event as the hosts do, so that a program end inside it stops there.
    template <class F>
    void event(F&& f) { game.rt.dispatch(std::forward<F>(f)); }
    const rt::Picture& pic(Store store, int index) { return game.picture(store, index); }
};

}  // namespace valdoria::testing
