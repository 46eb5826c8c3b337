// The target pointer (`timhand`) and the placing of the monsters' damage numbers (`timdamageset`).
#include <string>
#include <vector>

#include "game_fixture.h"

using namespace valdoria;

namespace {

// Fixture for the tests of the pointer and the damage numbers. It fixes where the six battle
// images stand, so that the expected coordinates below can be worked out by hand from these
// rectangles.
struct PointerPopupsTest : valdoria::testing::GameTest {
    void SetUp() override {
        // The load has to come before the placing: an image takes the size of a picture given to
        // it, so a load that follows could undo the widths and heights set here.
        m.load();
        // The designed geometry, whatever the rolled encounter's pictures made of it.
        placeImage(m.imgmon1, 1680, 3480, 720, 720);
        placeImage(m.imgmon2, 1080, 4200, 720, 720);
        placeImage(m.imgmon3, 840, 3120, 480, 720);
        placeImage(m.imgmon4, 240, 3600, 480, 720);
        placeImage(m.imguser, 5520, 3840, 240, 360);
        placeImage(m.imgally, 5640, 4080, 240, 360);
    }
    static void placeImage(rt::Image& image, double left, double top, double width, double height) {
        image.setLeft(left);
        image.setTop(top);
        image.setWidth(width);
        image.setHeight(height);
    }
    // Runs the tick's body once without moving the clock, so a test can look at the result of a
    // single tick. Tests that are about timing use `advance` instead.
    void pointerTick() { event([&] { m.targetPointerTick(); }); }
    void popupTick() { event([&] { m.damagePopupTick(); }); }
    // Listed in slot order, 1 to 4, so one comparison checks which hand is shown and that the
    // others are hidden.
    std::vector<bool> nameHands() {
        return {m.imgmonhand1.visible(), m.imgmonhand2.visible(), m.imgmonhand3.visible(), m.imgmonhand4.visible()};
    }
    void showNameHands(bool shown) {
        for (rt::Image* hand : {&m.imgmonhand1, &m.imgmonhand2, &m.imgmonhand3, &m.imgmonhand4})
            hand->setVisible(shown);
    }
};

// The expected place is left + width and top + height / 2 of the targeted image. For the second
// monster that is 1080 + 720 = 1800 and 4200 + 720 / 2 = 4560; for the user, 5520 + 240 = 5760 and
// 3840 + 360 / 2 = 4020. The hands beside the names belong to monsters, so a party target shows
// none of them.
TEST_F(PointerPopupsTest, TheHandStandsAtTheTargetsRightEdgeHalfWayDown) {
    struct Case {
        // A pointer to member lets the table name a control without being tied to a form;
        // `m.*c.option` picks the real one in the loop.
        rt::OptionButton FrmMain::*option;
        double left, top;
        std::vector<bool> nameHands;
    };
    const std::vector<Case> cases = {
        {&FrmMain::optmon2, 1800, 4560, {false, true, false, false}},
        {&FrmMain::optzuser, 5760, 4020, {false, false, false, false}},
        {&FrmMain::optzally, 5880, 4260, {false, false, false, false}},
        {&FrmMain::optmon1, 2400, 3840, {true, false, false, false}},
        {&FrmMain::optmon3, 1320, 3480, {false, false, true, false}},
        {&FrmMain::optmon4, 720, 3960, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((m.*c.option).name());
        // Start from the opposite of the expected state: the battle hand hidden and the four name
        // hands shown. The tick then has to show the one and hide the others itself, and nothing
        // left by the previous case can make this one pass.
        m.imghandBattle.setVisible(false);
        showNameHands(true);
        (m.*c.option).setValue(true);
        pointerTick();
        EXPECT_EQ(m.imghandBattle.left(), c.left);
        EXPECT_EQ(m.imghandBattle.top(), c.top);
        EXPECT_TRUE(m.imghandBattle.visible());
        EXPECT_EQ(nameHands(), c.nameHands);
    }
}

TEST_F(PointerPopupsTest, TheHandFollowsItsTargetsMovesAndPictures) {
    m.optzuser.setValue(true);
    pointerTick();
    EXPECT_EQ(m.imghandBattle.left(), 5760);

    // The image moves while the selection stays as it is, so the place must be worked out anew at
    // the tick: 5280 + 240 = 5520.
    m.imguser.setLeft(5280);  // the user steps forward to strike
    pointerTick();
    EXPECT_EQ(m.imghandBattle.left(), 5520);

    // The tusked beast's picture is 945 twips wide; an odd height puts the hand half a twip down.
    m.optmon1.setValue(true);
    // 1680 + 945 = 2625, and 3480 + 735 / 2 = 3847.5. Whole-number division would lose the half.
    placeImage(m.imgmon1, 1680, 3480, 945, 735);
    pointerTick();
    EXPECT_EQ(m.imghandBattle.left(), 2625);
    EXPECT_EQ(m.imghandBattle.top(), 3847.5);

    // A picture given to the image sets its size, and the hand goes with it.
    m.optzally.setValue(true);
    // The size of this picture isn't written in the test, so the expected place is computed from
    // the image after the change.
    m.imgally.setPicture(pic(Store::Ally, 7));
    pointerTick();
    EXPECT_EQ(m.imghandBattle.left(), m.imgally.left() + m.imgally.width());
    EXPECT_EQ(m.imghandBattle.top(), m.imgally.top() + m.imgally.height() / 2);
}

TEST_F(PointerPopupsTest, WithNoneSelectedThePointerIsLeftAlone) {
    m.optmon2.setValue(true);
    pointerTick();
    m.optnone.setValue(true);
    // If the tick still followed the second monster, the hand would go to 480, 240. It must stay
    // at 1800, 4560, where the first tick put it, with the name hands unchanged too.
    placeImage(m.imgmon2, 0, 0, 480, 480);
    pointerTick();
    EXPECT_EQ(m.imghandBattle.left(), 1800);
    EXPECT_EQ(m.imghandBattle.top(), 4560);
    EXPECT_TRUE(m.imghandBattle.visible());
    EXPECT_EQ(nameHands(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(PointerPopupsTest, AFallenTargetTakesThePointerAwayUntilTheAllysNameIsClicked) {
    // Only the battle clock runs this: the watcher sees the fall, then the pointer's own timer brings it back.
    for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timUserAttacks, &m.timallyattacks})
        t->setEnabled(false);
    // A life below 0 counts as fallen, and the fallen monster is also the target; the pointer goes
    // away because of the two together.
    m.lblmon2hp.setCaption("-5");
    m.optmon2.setValue(true);
    advance(180);
    EXPECT_TRUE(m.optnone.value());
    EXPECT_FALSE(m.imghandBattle.visible());
    EXPECT_EQ(nameHands(), (std::vector<bool>{false, false, false, false}));

    // The click has to make the ally the target again, since the pointer stays where it is while
    // none is selected. 5880, 4260 is the middle of the ally's right edge.
    event([&] { m.lblallyname.click(); });
    advance(60);
    EXPECT_TRUE(m.imghandBattle.visible());
    EXPECT_EQ(m.imghandBattle.left(), 5880);
    EXPECT_EQ(m.imghandBattle.top(), 4260);
}

// The label's top left corner, not its middle, is put at the centre of the image: left + width / 2
// and top + height / 2. For the first monster that is 1680 + 472.5 = 2152.5 and 3480 + 367.5 =
// 3847.5.
TEST_F(PointerPopupsTest, EachDamageNumberGoesToTheCentreOfItsMonster) {
    placeImage(m.imgmon1, 1680, 3480, 945, 735);  // halves are kept
    m.imgmon4.setVisible(false);                  // a fallen monster's image still gives its place
    // The caption is the count of placements made so far. It must be below 5 for the tick to place
    // anything, and the tick raises it by one.
    m.lbldmagecount.setCaption("0");
    popupTick();
    struct Expect {
        rt::Label FrmMain::*label;
        double left, top;
    };
    for (const Expect& e : std::vector<Expect>{{&FrmMain::lblmon1dam, 2152.5, 3847.5},
                                               {&FrmMain::lblmon2dam, 1440, 4560},
                                               {&FrmMain::lblmon3dam, 1080, 3480},
                                               {&FrmMain::lblmon4dam, 480, 3960}}) {
        SCOPED_TRACE((m.*e.label).name());
        EXPECT_EQ((m.*e.label).left(), e.left);
        EXPECT_EQ((m.*e.label).top(), e.top);
    }
    EXPECT_EQ(m.lbldmagecount.caption(), "1");
}

TEST_F(PointerPopupsTest, FivePlacementsNinetyNineMillisecondsApartThenTheTimerSwitchesOff) {
    // The other timers are stopped so that nothing else in the battle moves the labels or ends the
    // fight while the clock runs.
    for (rt::Timer* t : {&m.timMon1, &m.timMon2, &m.timMon3, &m.timMon4, &m.timUserAttacks, &m.timallyattacks,
                         &m.timCheck, &m.timhand, &m.timwinlose})
        t->setEnabled(false);
    // Armed as a new encounter arms it.
    m.lbldmagecount.setCaption("0");
    // Off and then on, because enabling a timer that is already on keeps its old countdown. Only
    // the switch from off to on gives a full 99 ms from here.
    m.timdamageset.setEnabled(false);
    m.timdamageset.setEnabled(true);
    // Puts the label where no placement would leave it, so a return to 1080 proves that a tick has
    // placed it again.
    auto moveAway = [&] { m.lblmon3dam.setLeft(0); };

    moveAway();
    advance(98);
    EXPECT_EQ(m.lblmon3dam.left(), 0) << "nothing before the first 99 ms";
    for (int placement = 1; placement <= 5; ++placement) {
        SCOPED_TRACE(placement);
        // The first step adds 1 ms to the 98 already passed; the later ones take a full interval.
        // The placements thus fall at 99, 198, 297, 396 and 495 ms.
        advance(placement == 1 ? 1 : 99);
        EXPECT_EQ(m.lblmon3dam.left(), 1080);
        EXPECT_EQ(m.lbldmagecount.caption(), std::to_string(placement));
        EXPECT_TRUE(m.timdamageset.enabled());
        moveAway();
    }
    advance(99);
    EXPECT_EQ(m.lblmon3dam.left(), 0) << "the sixth tick only switches the timer off";
    EXPECT_EQ(m.lbldmagecount.caption(), "5");
    EXPECT_FALSE(m.timdamageset.enabled());
    // More than ten further intervals pass, to show that the timer stays off and doesn't start a
    // new round.
    advance(1000);
    EXPECT_EQ(m.lblmon3dam.left(), 0);
}

TEST_F(PointerPopupsTest, AtFivePlacementsATickMovesNothing) {
    // The count is already at its limit, so this tick takes the branch that switches the timer
    // off. The labels keep the odd places given here, and the count doesn't go on to 6.
    m.lbldmagecount.setCaption("5");
    m.lblmon2dam.setLeft(10);
    m.lblmon2dam.setTop(20);
    popupTick();
    EXPECT_EQ(m.lblmon2dam.left(), 10);
    EXPECT_EQ(m.lblmon2dam.top(), 20);
    EXPECT_EQ(m.lbldmagecount.caption(), "5");
    EXPECT_FALSE(m.timdamageset.enabled());
}

}  // namespace
