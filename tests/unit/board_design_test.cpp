/*
 * Checks the battle window's design before it is loaded, then the three picture arrays of the
 * store. Lookup by index, lookup by name and the store window's controls must agree on where each
 * array ends.
 */
#include <string>
#include <utility>

#include "board/frm_pic.h"
#include "game_fixture.h"

using valdoria::testing::GameTest;
using namespace valdoria;

TEST_F(GameTest, BattleWindowIsDesignedSquareAndBorderless) {
    EXPECT_EQ(m.getProperty("Width"), "9765");
    EXPECT_EQ(m.design().border, rt::Border::None);
    // The properties are read from the design alone; nothing here needs the window to be loaded.
    EXPECT_FALSE(m.loaded());
    EXPECT_EQ(m.findControl("infoCase(5)")->getProperty("Caption"), "/");
    EXPECT_EQ(m.findControl("Shape1(1)")->getProperty("Top"), "6000");
}

TEST_F(GameTest, StorePicturesNameTheirEntriesAndSizes) {
    EXPECT_EQ(pic(Store::User, 5).name, "imguser(5)");
    EXPECT_EQ(pic(Store::User, 5).widthPx, 25);
    EXPECT_EQ(pic(Store::Ally, 7).widthPx, 15);
    EXPECT_EQ(pic(Store::Monster, 1).widthPx, 63);
    // The store window is loaded by now but must stay hidden from the player.
    EXPECT_TRUE(game.frmPic.loaded());
    EXPECT_FALSE(game.frmPic.getProperty("Visible") == "true");
}

// The store's window holds one image per listed picture, each showing it, and the store knows nothing past the end.
TEST_F(GameTest, TheStoreWindowHoldsEveryListedPictureAndNoMore) {
    for (auto [store, array] : {std::pair{Store::User, "imguser"}, std::pair{Store::Ally, "Image2"},
                                std::pair{Store::Monster, "imgmonster"}}) {
        const int count = storeCount(store);
        SCOPED_TRACE(array);
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string(array) + "(" + std::to_string(i) + ")";
            EXPECT_EQ(pic(store, i), storePicture(store, i));
            // An image's Picture property reads as its own control name, index included, such as
            // "Image2(7)".
            EXPECT_EQ(game.frmPic.findControl(name)->getProperty("Picture"), name);
        }
        // Indexes run from 0 to count - 1, so the count itself is the first one that must find
        // nothing.
        const std::string pastTheEnd = std::string(array) + "(" + std::to_string(count) + ")";
        EXPECT_TRUE(storePicture(store, count).empty());
        EXPECT_FALSE(storePictureByName(pastTheEnd));
        EXPECT_EQ(game.frmPic.findControl(pastTheEnd), nullptr);
    }
}
