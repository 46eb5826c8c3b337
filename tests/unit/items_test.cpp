// The item bag in the command window's list and the three items; the item won after each victory.
#include <string>
#include <vector>

#include "battle/item_catalogue.h"
#include "battle/mod_items.h"
#include "game_fixture.h"

using namespace valdoria;

namespace {

using Bag = std::vector<std::string>;

// A battle in progress with both gauges full and the command window up.
struct ItemsTest : valdoria::testing::GameTest {
    void SetUp() override {
        m.load();
        a.load();
        m.lbluserlife.setCaption("300");
        m.lblallylife.setCaption("150");
        m.mbluserMP.setCaption("50");
        m.mblallymp.setCaption("30");
        m.lbldead.setCaption("3");
        m.lblUserAttack.setCaption("60");
        m.shpUA.setWidth(1455);
        m.lblAllyAttack.setCaption("75");
        m.shpAA.setWidth(1440);
        m.lblstatus.setCaption("");
        m.imguser.setPicture(pic(Store::User, 2));
        m.imgally.setPicture(pic(Store::Ally, 2));
        m.optmon1.setValue(true);
        a.setVisible(true);
        holdBag({"Mendrel", "Mendrel", "Mendrel", "Mindsalt"});
    }
    // Replaces the bag's entries, none selected (no Click runs).
    void holdBag(const Bag& items) {
        while (a.cmbitems.listCount() > 0) a.cmbitems.removeItem(0);
        for (const std::string& item : items) a.cmbitems.addItem(item);
    }
    Bag bag() {
        Bag items;
        for (int i = 0; i < a.cmbitems.listCount(); ++i) items.push_back(a.cmbitems.list(i));
        return items;
    }
    // The player picks an entry; the pick raises the list's Click.
    void pickEntry(int index) { event([&] { a.cmbitems.setListIndex(index); }); }
    // Holds one item and picks it.
    void use(const std::string& item) {
        holdBag({"Mindsalt", item});
        pickEntry(1);
    }

    // What a use that cannot act must leave alone.
    std::vector<std::string> snapshot() {
        std::vector<std::string> cells;
        for (rt::Label* l : {&m.lblstatus, &m.lbluserlife, &m.lblallylife, &m.mbluserMP, &m.mblallymp, &m.lbldead,
                             &m.lblUserAttack, &m.lblAllyAttack})
            cells.push_back(l->caption());
        cells.push_back(rt::NumText(m.shpUA.width()));
        cells.push_back(rt::NumText(m.shpAA.width()));
        cells.push_back(m.imguser.picture().name);
        cells.push_back(m.imgally.picture().name);
        cells.push_back(rt::boolText(a.visible()));
        cells.push_back(rt::boolText(m.timallyattacks.enabled()));
        return cells;
    }
    void expectUsedUp() {
        EXPECT_EQ(bag(), (Bag{"Mindsalt"}));
        EXPECT_EQ(a.cmbitems.listIndex(), -1);
        EXPECT_FALSE(a.visible());
    }
};

TEST_F(ItemsTest, MendrelRaisesLifeByAHundredUpToTheMaximum) {
    struct Case {
        rt::OptionButton FrmMain::*target;
        std::string life;
        std::string after;
    };
    const std::vector<Case> cases = {
        {&FrmMain::optzuser, "250", "300"}, {&FrmMain::optzuser, "150", "250"}, {&FrmMain::optzuser, "5", "105"},
        {&FrmMain::optzuser, "200", "300"},  // exactly the maximum is not above it
        {&FrmMain::optzally, "140", "150"}, {&FrmMain::optzally, "50", "150"},
        // A hit the battle watcher has not yet seen: "-3" is not the text "0", so the ally is healed.
        {&FrmMain::optzally, "-3", "97"},
    };
    for (const Case& c : cases) {
        SetUp();
        const bool user = c.target == &FrmMain::optzuser;
        SCOPED_TRACE((user ? "user at " : "ally at ") + c.life);
        (m.*c.target).setValue(true);
        rt::Label& life = user ? m.lbluserlife : m.lblallylife;
        life.setCaption(c.life);
        use("Mendrel");
        EXPECT_EQ(life.caption(), c.after);
        EXPECT_EQ(m.lblstatus.caption(), "Mendrel");
        expectUsedUp();
        if (user) {
            EXPECT_EQ(m.imguser.picture().name, "imguser(0)");
            EXPECT_EQ(m.lblUserAttack.caption(), "0");
            EXPECT_EQ(m.shpUA.width(), 15);
            EXPECT_EQ(m.lblAllyAttack.caption(), "75");
        } else {
            EXPECT_EQ(m.imgally.picture().name, "Image2(1)");
            EXPECT_EQ(m.lblAllyAttack.caption(), "0");
            EXPECT_EQ(m.shpAA.width(), 15);
            EXPECT_EQ(m.lblUserAttack.caption(), "60");
        }
    }
}

TEST_F(ItemsTest, TheCapCopiesTheMaximumCellsCaption) {
    m.optzuser.setValue(true);
    m.lblUMaxLife.setCaption("320");
    m.lbluserlife.setCaption("250");
    use("Mendrel");
    EXPECT_EQ(m.lbluserlife.caption(), "320");
}

TEST_F(ItemsTest, MindsaltRestoresMagicUpToTheMaximumWithNoPicture) {
    struct Case {
        bool user;
        std::string mp;
        std::string after;
    };
    for (const Case& c : std::vector<Case>{{false, "12", "30"}, {true, "10", "50"}, {true, "0", "50"}}) {
        SetUp();
        SCOPED_TRACE((c.user ? "user at " : "ally at ") + c.mp);
        (c.user ? m.optzuser : m.optzally).setValue(true);
        rt::Label& mp = c.user ? m.mbluserMP : m.mblallymp;
        mp.setCaption(c.mp);
        use("Mindsalt");
        EXPECT_EQ(mp.caption(), c.after);
        EXPECT_EQ(m.lblstatus.caption(), "Mindsalt");
        EXPECT_EQ((c.user ? m.lblUserAttack : m.lblAllyAttack).caption(), "0");
        EXPECT_EQ((c.user ? m.lblAllyAttack : m.lblUserAttack).caption(), c.user ? "75" : "60");
        EXPECT_EQ(m.imguser.picture().name, "imguser(2)");
        EXPECT_EQ(m.imgally.picture().name, "Image2(2)");
        expectUsedUp();
    }
}

TEST_F(ItemsTest, WakeplumeRevivesTheFallenAllyWhateverTheTarget) {
    for (rt::OptionButton FrmMain::*target : {&FrmMain::optmon2, &FrmMain::optzuser, &FrmMain::optzally,
                                              &FrmMain::optnone}) {
        SetUp();
        (m.*target).setValue(true);
        SCOPED_TRACE((m.*target).name());
        m.lblallylife.setCaption("0");
        m.lbldead.setCaption("2");
        m.lblAllyAttack.setCaption("2");
        m.timallyattacks.setEnabled(false);
        use("Wakeplume");
        EXPECT_EQ(m.lblallylife.caption(), "25");
        EXPECT_EQ(m.lbldead.caption(), "3");
        EXPECT_TRUE(m.timallyattacks.enabled());
        EXPECT_EQ(m.imgally.picture().name, "Image2(5)");
        EXPECT_EQ(m.lblstatus.caption(), "Wakeplume");
        // It is the user's gauge that is spent; the ally's gauge counts on from where it was held.
        EXPECT_EQ(m.lblUserAttack.caption(), "0");
        EXPECT_EQ(m.shpUA.width(), 15);
        EXPECT_EQ(m.lblAllyAttack.caption(), "2");
        expectUsedUp();
    }
}

TEST_F(ItemsTest, AnItemThatCannotActChangesNothingAndStaysSelected) {
    struct Case {
        std::string item;
        rt::OptionButton FrmMain::*target;
        std::string allyLife;
    };
    const std::vector<Case> cases = {
        {"Mendrel", &FrmMain::optzally, "0"},  // the fallen ally
        {"Mendrel", &FrmMain::optmon2, "150"},   {"Mendrel", &FrmMain::optnone, "150"},
        {"Mindsalt", &FrmMain::optmon4, "150"},  {"Mindsalt", &FrmMain::optnone, "150"},
        {"Wakeplume", &FrmMain::optzally, "150"},
        {"Wakeplume", &FrmMain::optzally, "-3"},  // not yet seen fallen: the text is not "0"
        {"Potion", &FrmMain::optzuser, "150"},    // names match exactly or not at all
        {"mendrel", &FrmMain::optzuser, "150"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.item + " on " + (m.*c.target).name() + " with the ally at " + c.allyLife);
        (m.*c.target).setValue(true);
        m.lblallylife.setCaption(c.allyLife);
        m.lbluserlife.setCaption("100");
        m.mbluserMP.setCaption("10");
        m.mblallymp.setCaption("10");
        m.timallyattacks.setEnabled(false);
        const auto before = snapshot();
        use(c.item);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(bag(), (Bag{"Mindsalt", c.item}));
        EXPECT_EQ(a.cmbitems.listIndex(), 1);
    }
}

TEST_F(ItemsTest, UsingEntryTwoRemovesThatEntryAndLeavesNoneSelected) {
    m.optzuser.setValue(true);
    m.lbluserlife.setCaption("100");
    pickEntry(2);
    EXPECT_EQ(m.lbluserlife.caption(), "200");
    EXPECT_EQ(bag(), (Bag{"Mendrel", "Mendrel", "Mindsalt"}));
    EXPECT_EQ(a.cmbitems.listIndex(), -1);
    EXPECT_EQ(a.cmbitems.text(), "");
}

TEST_F(ItemsTest, TheRewardRollPicksTheItemAndNamesIt) {
    game.frmBattleWin.load();  // its load already gives one item; start over from a known bag
    struct Case {
        float r;
        std::string item;
    };
    const std::vector<Case> cases = {
        {0.0f, "Mendrel"}, {0.25f, "Mendrel"}, {0.375f, "Mindsalt"}, {0.5f, "Mindsalt"},
        {0.75f, "Wakeplume"}, {0.99999994f, "Wakeplume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        holdBag({"Mendrel", "Mindsalt"});
        // Were a Click raised, this "Mendrel" would heal the user: the new entry must arrive unselected.
        m.optzuser.setValue(true);
        m.lbluserlife.setCaption("100");
        queue({c.r});
        AwardItem(game);
        EXPECT_EQ(bag(), (Bag{"Mendrel", "Mindsalt", c.item}));
        EXPECT_EQ(a.cmbitems.listIndex(), -1);
        EXPECT_EQ(m.lbluserlife.caption(), "100");
        // "Recived" is the game's own spelling.
        EXPECT_EQ(game.frmBattleWin.lblitem.caption(), "Recived a " + c.item);
    }
}

TEST_F(ItemsTest, TheRewardReseedsTheGeneratorFirst) {
    rt::Random unseeded = game.rt.rng();
    queue({0.5f});
    AwardItem(game);
    std::vector<float> after, without;
    for (int i = 0; i < 4; ++i) {
        after.push_back(game.rt.Rnd());
        without.push_back(unseeded.next());
    }
    EXPECT_NE(after, without);
}

// The reseed comes first and the item's roll right after it: a reseed after the roll would leave the item to the
// draws before it.
TEST_F(ItemsTest, TheRewardReseedsBeforeItsRollAndDrawsOnce) {
    std::vector<rt::Draw> journal;
    game.rt.rng().record(&journal);
    queue({0.5f});
    game.frmBattleWin.load();
    game.rt.rng().record(nullptr);
    EXPECT_EQ(journal, (std::vector<rt::Draw>{{true, 0}, {false, 0.5f}}));
    EXPECT_EQ(game.frmBattleWin.lblitem.caption(), "Recived a Mindsalt");
}

TEST_F(ItemsTest, TheVictoryWindowsLoadAddsTheItemWon) {
    holdBag({"Mendrel"});
    queue({0.5f});
    game.frmBattleWin.load();
    EXPECT_EQ(bag(), (Bag{"Mendrel", "Mindsalt"}));
    EXPECT_EQ(game.frmBattleWin.lblitem.caption(), "Recived a Mindsalt");
}

// New Game's bag: the selected entry goes, four fresh items join the end, and entry 0 is selected, whose Click
// uses it at once on a party target.
TEST_F(ItemsTest, NewGameRefillsTheBagAndSelectsItsFirstEntry) {
    struct Case {
        std::string name;
        int selected;
        rt::OptionButton FrmMain::*target;
        Bag after;
        int indexAfter;
    };
    const std::vector<Case> cases = {
        {"the selected entry goes", 0, &FrmMain::optmon1,
         {"Mendrel", "Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}, 0},
        {"nothing selected, nothing removed", -1, &FrmMain::optmon1,
         {"Mendrel", "Mendrel", "Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}, 0},
        {"entry 0 used on the user", 0, &FrmMain::optzuser,
         {"Mendrel", "Mindsalt", "Mendrel", "Mendrel", "Mendrel", "Mindsalt"}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        (m.*c.target).setValue(true);
        // The selection is made with no target that an item acts on, so it uses nothing.
        m.optmon1.setValue(true);
        if (c.selected >= 0) pickEntry(c.selected);
        (m.*c.target).setValue(true);
        event([&] { m.newGame(); });
        EXPECT_EQ(bag(), c.after);
        EXPECT_EQ(a.cmbitems.listIndex(), c.indexAfter);
        if (c.target == &FrmMain::optzuser) {
            EXPECT_EQ(m.lbluserlife.caption(), "300");
            EXPECT_EQ(m.imguser.picture().name, "imguser(0)");
            EXPECT_EQ(m.lblstatus.caption(), "Mendrel");
        } else {
            EXPECT_EQ(m.lblstatus.caption(), "Valdoria RPG");
        }
    }
}

}  // namespace

// Whatever the catalogue holds must act when used on a member it can help: an item with no effect would sit in the
// bag and do nothing when picked.
TEST_F(ItemsTest, EveryCataloguedItemActsOnAMemberItCanHelp) {
    for (const Item* item : kItems) {
        SetUp();
        SCOPED_TRACE(std::string(item->name));
        m.optzuser.setValue(true);
        m.lbluserlife.setCaption("100");
        m.mbluserMP.setCaption("10");
        m.lblallylife.setCaption("0");  // fallen, for the item that wakes the ally
        use(std::string(item->name));
        expectUsedUp();
        EXPECT_EQ(m.lblstatus.caption(), item->name);
    }
}

// Every reward, the starting bag and New Game's refill name items the catalogue knows.
TEST(ItemCatalogue, EveryListedItemIsCatalogued) {
    for (const auto* list : {&kStartingBag, &kNewGameRefill})
        for (const Item* item : *list) EXPECT_EQ(findItem(item->name), item) << item->name;
    for (const Item* item : kRewards) EXPECT_EQ(findItem(item->name), item) << item->name;
    EXPECT_EQ(findItem("Potion"), nullptr);
}
