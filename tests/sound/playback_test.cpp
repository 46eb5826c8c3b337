// Plays the game's own music through the synthesizer without a sound card and listens to the samples.
#include <gtest/gtest.h>

#include "notation.h"
#include "sound_fixture.h"

namespace valdoria::sound {
namespace {

using fixture::pieceBytes;
using fixture::renderRms;
using fixture::scratchDir;
using fixture::writeBytes;

constexpr double kAudible = 0.01;   // RMS of music at the engine's gain is well above this
constexpr double kSilent = 1e-4;    // what is left a second after the notes are let go
constexpr int kBattleTicksPerSecond = 480 * 160 / 60;

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        battle_ = dir_ / "Battle.mid";
        writeBytes(battle_, pieceBytes("Battle.mid"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Carries out the queued commands, then checks the SoundFont really is there: without it every
    // check below would pass on silence alone.
    void settle() {
        engine_->waitIdle();
        ASSERT_TRUE(engine_->ready()) << "no General MIDI SoundFont could be loaded";
    }

    std::filesystem::path dir_;
    std::filesystem::path battle_;
    std::shared_ptr<MidiEngine> engine_ = MidiEngine::create(Output::Manual);
    std::unique_ptr<FluidMidiDevice> device_ = engine_->makeDevice();
};

TEST_F(Playback, StopPausesAndPlayGoesOnFromThere) {
    device_->open(battle_.string());
    device_->play();
    settle();
    EXPECT_GT(renderRms(*engine_, 3.0), kAudible);
    const int beforeStop = device_->position();
    EXPECT_GT(beforeStop, 2 * kBattleTicksPerSecond);

    // "On" while the music already plays: it goes on, it does not start over.
    device_->play();
    engine_->waitIdle();
    EXPECT_GT(renderRms(*engine_, 0.5), kAudible);
    const int stopPoint = device_->position();
    EXPECT_GT(stopPoint, beforeStop);

    device_->stop();
    engine_->waitIdle();
    renderRms(*engine_, 1.0);  // the release and reverb tail
    EXPECT_LT(renderRms(*engine_, 1.0), kSilent);
    EXPECT_EQ(device_->position(), stopPoint) << "a stopped piece must not move on";

    device_->play();
    engine_->waitIdle();
    EXPECT_GT(renderRms(*engine_, 1.0), kAudible);
    const int resumed = device_->position();
    EXPECT_GE(resumed, stopPoint + kBattleTicksPerSecond / 2) << "play after stop must go on, not restart";
    EXPECT_LE(resumed, stopPoint + 2 * kBattleTicksPerSecond);
}

TEST_F(Playback, OpenWhilePlayingStartsThePieceAgain) {
    device_->open(battle_.string());
    device_->play();
    settle();
    renderRms(*engine_, 3.0);
    ASSERT_GT(device_->position(), 3 * kBattleTicksPerSecond - 200);

    // New Game: open while playing makes the piece ready at its start; nothing moves until "Play".
    device_->open(battle_.string());
    engine_->waitIdle();
    renderRms(*engine_, 1.0);
    EXPECT_LT(renderRms(*engine_, 0.5), kSilent);
    EXPECT_EQ(device_->position(), 0);

    device_->play();
    engine_->waitIdle();
    EXPECT_GT(renderRms(*engine_, 1.0), kAudible);
    const int restarted = device_->position();
    EXPECT_GE(restarted, kBattleTicksPerSecond / 2);
    EXPECT_LE(restarted, 2 * kBattleTicksPerSecond);
}

TEST_F(Playback, APieceIsNotLooped) {
    // A chord for two beats at 120 a minute: a piece of one second.
    midigen::Track piano("Piano", 0);
    piano.program(0);
    for (const int key : {60, 64, 67}) piano.note(0, 2, key, 100);
    const auto shortPiece = dir_ / "short.mid";
    writeBytes(shortPiece, midigen::writeSmf("Short", 120, {4, 4}, 0, false, {piano}));

    device_->open(shortPiece.string());
    device_->play();
    settle();
    EXPECT_GT(renderRms(*engine_, 0.8), kAudible);
    renderRms(*engine_, 3.0);
    EXPECT_LT(renderRms(*engine_, 3.0), kSilent) << "the piece must not start over by itself";
}

TEST_F(Playback, TwoControlsKeepTheirOwnPlace) {
    // The title control is stopped, the battle control plays; each keeps its own position.
    const auto title = dir_ / "VAVAZOVO.MID";
    writeBytes(title, pieceBytes("VAVAZOVO.MID"));
    auto titleDevice = engine_->makeDevice();
    titleDevice->open(title.string());
    titleDevice->play();
    settle();
    EXPECT_GT(renderRms(*engine_, 2.0), kAudible);
    titleDevice->stop();
    engine_->waitIdle();
    const int titleStop = titleDevice->position();
    EXPECT_GT(titleStop, 0);

    device_->open(battle_.string());
    device_->play();
    engine_->waitIdle();
    EXPECT_GT(renderRms(*engine_, 2.0), kAudible);
    EXPECT_GT(device_->position(), kBattleTicksPerSecond);
    EXPECT_EQ(titleDevice->position(), titleStop);
}

}  // namespace
}  // namespace valdoria::sound
