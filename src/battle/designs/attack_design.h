/*
 * Lays out the command window as data: the constructor hands the form's own design to rt::Form,
 * then the member initialisers attach the controls through *this. The fight and item routines
 * reach it through Battle::frmAttack, read the chosen text from its lists, and hide it once an
 * action has gone through. It sets no handlers and adds no list entries.
 */
#pragma once
#include "board/picture_store.h"
#include "runtime/form.h"

namespace valdoria {

// The command window `frmAttack` as designed: a small tool window where the member whose turn it is picks an
// action. The user's pair of lists and the ally's pair lie on top of each other.
class AttackDesign : public rt::Form {
public:
    explicit AttackDesign(rt::Runtime& runtime)
        : rt::Form(runtime, "frmAttack",
                   {.caption = "Attacks", .width = 2865, .height = 1905, .border = rt::Border::SizableToolWindow,
                    .controlBox = false, .position = rt::StartPosition::Manual, .left = 6225, .top = 7275,
                    .picture = art::attackPanel(), .ownedBy = "frmMain"}) {}

    rt::Label lblNAme{*this, "lblNAme", rt::at(360, 120, 2055, 255), heading("Name:", 12)};
    rt::Label lblattacks{*this, "lblattacks", rt::at(840, 480, 1215, 255), heading("Attacks:", 8.25)};
    rt::ComboBox cmbUAttacks{*this, "cmbUAttacks", rt::at(840, 720, 1215, 315), list(rt::ComboStyle::DropdownList)};
    // AllyFight reads this list and UserFight reads cmbUAttacks; either goes ahead only when the
    // text is exactly "Fight".
    rt::ComboBox cmbAattacks{*this, "cmbAattacks", rt::at(840, 720, 1215, 315), list(rt::ComboStyle::DropdownCombo)};
    rt::Label lblitem{*this, "lblitem", rt::at(120, 1200, 1215, 255), heading("Items:", 8.25)};
    rt::Label lblmagic{*this, "lblmagic", rt::at(1440, 1200, 1215, 255), heading("Magic:", 8.25)};
    // UseItem finds the item by this list's text but removes the entry at listIndex, so both must
    // refer to the same entry. AwardItem appends here without selecting.
    rt::ComboBox cmbitems{*this, "cmbitems", rt::at(120, 1440, 1215, 315), list(rt::ComboStyle::DropdownCombo)};
    rt::ComboBox cmbUMagic{*this, "cmbUMagic", rt::at(1440, 1440, 1215, 315), list(rt::ComboStyle::DropdownCombo)};
    rt::ComboBox cmbAmagic{*this, "cmbAmagic", rt::at(1440, 1440, 1215, 315), list(rt::ComboStyle::DropdownCombo)};
    rt::Timer Timer1{*this, "Timer1", {.interval = 0}};

private:
    static rt::LabelDesign heading(std::string caption, double size) {
        return rt::transparentText(std::move(caption), {"MS Sans Serif", size, true}, rt::colors::White, rt::Align::Center);
    }
    static rt::ComboDesign list(rt::ComboStyle style) {
        return {.style = style, .foreColor = rt::colors::White, .backColor = rt::colors::Navy};
    }
};

}  // namespace valdoria
