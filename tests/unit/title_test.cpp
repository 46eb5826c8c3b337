/*
 * Starts a whole game and checks the title window by what it shows and by the commands that reach
 * its music device. Commands from the start and from later clicks collect in one list, so a test
 * can compare their full order. The tests click labels or let time pass, then read the state of
 * the title, the battle window, the info window and the runtime's ended flag.
 */
#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"

using valdoria::testing::GameTest;
using namespace valdoria;

namespace {

struct TitleTest : GameTest {
    FrmBegin& t = game.frmBegin;
    std::vector<std::string> music;  // every command that reached a music device, in order
    void SetUp() override {
        // Set before start(), because the start already opens and plays the title music; a factory
        // set later would leave those two commands out of `music`.
        game.rt.midiFactory = [this] { return std::make_unique<valdoria::testing::RecordingDevice>(music); };
        game.start();
    }
};

}  // namespace

TEST_F(TitleTest, LoadStartsThePointerAnimationAndTheTitleMusic) {
    EXPECT_TRUE(t.shown());
    EXPECT_EQ(t.TimSelect.interval(), 60);
    EXPECT_EQ(t.MMControl1.getProperty("FileName"), "/opt/valdoria/VAVAZOVO.MID");
    EXPECT_EQ(t.MMControl1.getProperty("DeviceType"), "Sequencer");
    EXPECT_EQ(t.MMControl1.getProperty("Mode"), "playing");
    EXPECT_EQ(music, (std::vector<std::string>{"open /opt/valdoria/VAVAZOVO.MID", "play"}));
    EXPECT_FALSE(m.loaded());
}

TEST_F(TitleTest, ThePointerCyclesThroughItsThreeFramesEverySixTicks) {
    EXPECT_EQ(t.mouseIcon(), t.img1.picture());  // from the start
    // A picture lasts two ticks: tick 3 is the first with img2, tick 5 the first with img3, and
    // tick 7 is back at img1.
    const rt::Picture* expected[] = {&t.img1.picture(), &t.img1.picture(), &t.img2.picture(), &t.img2.picture(),
                                     &t.img3.picture(), &t.img3.picture(), &t.img1.picture(), &t.img1.picture(),
                                     &t.img2.picture()};
    for (int tick = 1; tick <= 9; ++tick) {
        advance(60);
        EXPECT_EQ(t.mouseIcon(), *expected[tick - 1]) << "tick " << tick;
    }
}

TEST_F(TitleTest, BattleHidesTheTitleStopsItsMusicAndShowsTheBattleWindow) {
    event([&] { t.lblBattle.click(); });
    EXPECT_TRUE(m.shown());
    EXPECT_TRUE(t.loaded());
    EXPECT_FALSE(t.shown());
    EXPECT_EQ(t.MMControl1.getProperty("Mode"), "stopped");
    EXPECT_EQ(t.MMControl1.getProperty("Command"), "Stop");
    // The title music stops before the battle music opens and plays.
    EXPECT_EQ(music, (std::vector<std::string>{"open /opt/valdoria/VAVAZOVO.MID", "play", "stop",
                                               "open /opt/valdoria/Battle.mid", "play"}));
    // The hidden title keeps animating its pointer, with no visible effect.
    advance(180);
    // 180 ms at the 60 ms interval is three ticks, and the third tick brings img2.
    EXPECT_EQ(t.mouseIcon(), t.img2.picture());
}

TEST_F(TitleTest, InformationOpensAFreshInfoWindowEachTime) {
    FrmInfo& info = game.frmInfo;
    event([&] { t.lblInfo.click(); });
    EXPECT_TRUE(info.shown());
    EXPECT_TRUE(info.isModal());
    EXPECT_FALSE(t.lblBattle.userCanReach());  // the title takes no clicks while the info window is up
    // A marker on the loaded window: finding the version text after the second opening proves that
    // the closed window was not reused as it stood.
    info.Label2.setCaption("changed");
    event([&] { info.requestClose(); });
    EXPECT_FALSE(info.loaded());
    EXPECT_TRUE(t.lblBattle.userCanReach());
    EXPECT_FALSE(game.rt.ended());

    event([&] { t.lblInfo.click(); });
    EXPECT_TRUE(info.shown());
    EXPECT_EQ(info.Label2.caption(), "Version 5.3.2000");
}

TEST_F(TitleTest, QuitAndTheCloseButtonEndTheProgramBeforeABattle) {
    event([&] { t.lblEnd.click(); });
    EXPECT_TRUE(game.rt.ended());
}

TEST_F(TitleTest, TheCloseButtonBeforeABattleEndsTheProgram) {
    event([&] { t.requestClose(); });
    EXPECT_TRUE(game.rt.ended());
}

TEST_F(TitleTest, TheDisabledChoicesCannotBeClicked) {
    EXPECT_FALSE(t.lblNew.userCanReach());
    EXPECT_FALSE(t.Label2.userCanReach());
    EXPECT_TRUE(t.lblBattle.userCanReach());
}
