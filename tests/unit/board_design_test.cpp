#include "game_fixture.h"

using valdoria::testing::GameTest;
using namespace valdoria;

TEST_F(GameTest, BattleWindowIsDesignedSquareAndBorderless) {
    EXPECT_EQ(m.getProperty("Width"), "9765");
    EXPECT_EQ(m.design().border, rt::Border::None);
    EXPECT_FALSE(m.loaded());
    EXPECT_EQ(m.findControl("infoCase(5)")->getProperty("Caption"), "/");
    EXPECT_EQ(m.findControl("Shape1(1)")->getProperty("Top"), "6000");
}

TEST_F(GameTest, StorePicturesNameTheirEntriesAndSizes) {
    EXPECT_EQ(pic(Store::User, 5).name, "imguser(5)");
    EXPECT_EQ(pic(Store::User, 5).widthPx, 25);
    EXPECT_EQ(pic(Store::Ally, 7).widthPx, 15);
    EXPECT_EQ(pic(Store::Monster, 1).widthPx, 63);
    EXPECT_TRUE(game.frmPic.loaded());
    EXPECT_FALSE(game.frmPic.getProperty("Visible") == "true");
}
