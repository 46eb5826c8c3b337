/*
 * Lays out the victory window, whose labels start with placeholder captions that are replaced at
 * run time; AwardItem, for one, overwrites the item line through Battle::frmBattleWin.
 */
#pragma once
#include "board/picture_store.h"
#include "runtime/form.h"

namespace valdoria {

// The victory window `frmBattleWin` as designed: names the experience, gold and item won.
class BattleWinDesign : public rt::Form {
public:
    explicit BattleWinDesign(rt::Runtime& runtime)
        : rt::Form(runtime, "frmBattleWin",
                   {.caption = "You Won!", .width = 2385, .height = 1875, .border = rt::Border::FixedSingle,
                    .controlBox = false, .position = rt::StartPosition::CenterScreen,
                    .picture = art::victoryPanel(), .icon = art::icon(),
                    .ownedBy = "frmMain"}) {}

    rt::Label lblName{*this, "lblName", rt::at(120, 240, 2175, 255), text("Valdora RPG", 12, rt::Align::Center)};
    rt::Label lblexp{*this, "lblexp", rt::at(120, 600, 2175, 255), text("EXP:", 9.75, rt::Align::Left)};
    rt::Label lblgold{*this, "lblgold", rt::at(120, 960, 2175, 255), text("Gold:", 9.75, rt::Align::Left)};
    // AwardItem replaces the whole caption, so "Item:" does not stay in front of the name. At 495
    // high against 255 for the other lines, the label has room for longer text.
    rt::Label lblitem{*this, "lblitem", rt::at(120, 1320, 2175, 495), text("Item:", 9.75, rt::Align::Center)};

private:
    static rt::LabelDesign text(std::string caption, double size, rt::Align align) {
        return rt::transparentText(std::move(caption), {"MS Sans Serif", size, true}, rt::colors::White, align);
    }
};

}  // namespace valdoria
