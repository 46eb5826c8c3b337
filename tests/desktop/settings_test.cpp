// What the game keeps between runs, in a configuration folder of the test's own: the Sound menu's choice and a
// scale the player gave, kept, forgotten, and the defaults from a file that is missing, unreadable or corrupt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/settings.h"
#include "runtime/headless_host.h"
#include "windows/game.h"

namespace valdoria::app {
namespace {

// Checks what the settings keep by writing choices into a temporary folder and reading them back,
// first directly and at the end through the game's own menu. GoogleTest builds a new fixture for
// each test and each damaged-file case, so every one starts with an empty folder that is removed
// afterwards. The members' order matters: settings takes its path from config, which must
// therefore be constructed first.
struct SettingsTest : ::testing::Test {
    QTemporaryDir config;
    Settings settings{config.path()};

    // Makes the folder first, since QFile creates a file but not its parent folders. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(config.path() + "/valdoria");
        QFile file(settings.file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(SettingsTest, KeptChoicesReadBackAndAutoForgetsTheScale) {
    EXPECT_EQ(settings.file(), config.path() + "/valdoria/valdoria.ini");
    KeptSettings none = settings.read();  // no file yet
    // soundOn has three states: EXPECT_FALSE on it means that nothing was kept, whereas a kept
    // "off" is checked with EXPECT_EQ(..., false).
    EXPECT_FALSE(none.soundOn);
    EXPECT_FALSE(none.scale);

    settings.keepSound(false);
    settings.keepScale(3);
    // A second Settings on the same folder shows that the values come from the file and not from
    // the first object's memory.
    KeptSettings kept = Settings(config.path()).read();
    EXPECT_EQ(kept.soundOn, false);
    EXPECT_EQ(kept.scale, 3);

    settings.keepScale(1.5);  // a scale with a fraction is kept as such
    EXPECT_EQ(Settings(config.path()).read().scale, 1.5);

    settings.keepScale(std::nullopt);
    settings.keepSound(true);
    kept = settings.read();
    EXPECT_EQ(kept.soundOn, true);
    EXPECT_FALSE(kept.scale);
}

struct FileCase {
    const char* name;
    QByteArray bytes;
};

class DamagedSettingsTest : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DamagedSettingsTest, ReadsAsTheDefaultsAndTheNextChoiceIsKept) {
    writeFile(GetParam().bytes);
    KeptSettings kept = settings.read();
    EXPECT_FALSE(kept.soundOn);
    EXPECT_FALSE(kept.scale);

    // The damaged content must not get in the way of a later write: in the UnclosedSection case
    // "sound=off" reads as nothing before this call, and off must read back after it.
    settings.keepSound(false);
    EXPECT_EQ(settings.read().soundOn, false);
}

// The Binary bytes start with a zero, so their length of 9 is given; without it QByteArray would
// stop at that zero and repeat the Empty case.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsTest,
    ::testing::Values(FileCase{"Empty", ""}, FileCase{"Binary", QByteArray("\x00\xff\xfe[\x01=\x02\n\xc3", 9)},
                      FileCase{"UnknownValues", "sound=loud\nscale=2.5x\n"},
                      FileCase{"ScaleBelowOne", "scale=0.75\n"},
                      FileCase{"ScaleOutOfRange", "scale=0\n"}, FileCase{"HugeScale", "scale=99999999999\n"},
                      FileCase{"UnclosedSection", "[General\nsound=off\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AFileThatCannotBeReadGivesTheDefaultsAndIsLeftAlone) {
    // A folder where the file should be: neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(settings.file()));
    EXPECT_FALSE(settings.read().soundOn);
    settings.keepSound(false);
    EXPECT_TRUE(QFileInfo(settings.file()).isDir());
}

TEST_F(SettingsTest, TheSoundMenusChoiceIsKeptAndAKeptOffComesBackWhenTheBattleOpens) {
    rt::HeadlessHost host;
    Game game(host);
    keepSoundChoice(game, settings, std::nullopt);
    game.start();
    game.rt.dispatch([&] { game.frmBegin.lblBattle.click(); });
    ASSERT_TRUE(game.frmMain.loaded());
    EXPECT_TRUE(game.frmMain.mnuOn.checked());  // nothing kept: the design's "On"
    game.rt.dispatch([&] { game.frmMain.mnuOff.click(); });
    EXPECT_TRUE(game.frmMain.mnuOff.checked());
    EXPECT_EQ(settings.read().soundOn, false);

    rt::HeadlessHost nextHost;
    Game next(nextHost);
    // The second game shares only the settings folder with the first, so the "off" it starts with
    // can only have come from the file.
    keepSoundChoice(next, settings, settings.read().soundOn);
    next.start();
    next.rt.dispatch([&] { next.frmBegin.lblBattle.click(); });
    EXPECT_TRUE(next.frmMain.mnuOff.checked());
    EXPECT_FALSE(next.frmMain.mnuOn.checked());
    // The check mark alone would not show that the kept choice also holds back the music.
    EXPECT_EQ(next.frmMain.MMControl1.mode(), rt::MidiMode::Stopped);
    next.rt.dispatch([&] { next.frmMain.mnuOn.click(); });
    EXPECT_EQ(settings.read().soundOn, true);
}

}  // namespace
}  // namespace valdoria::app
