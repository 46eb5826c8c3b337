/*
 * Shows the credits as fixed labels with no handlers. The title window opens it modally and passes
 * itself along, which gives the centring on the owner its reference.
 */
#pragma once
#include "board/picture_store.h"
#include "runtime/form.h"

namespace valdoria {

// The info window `frmInfo`: the game's credits. It has no code; a fresh window opens at each showing.
class FrmInfo : public rt::Form {
public:
    explicit FrmInfo(rt::Runtime& runtime)
        : rt::Form(runtime, "frmInfo",
                   {.caption = "Valdoria RPG Info", .width = 7080, .height = 4170, .border = rt::Border::FixedSingle,
                    .controlBox = true, .position = rt::StartPosition::CenterOwner,
                    .picture = art::infoBackground(), .icon = art::icon()}) {}

    rt::Label lblNAme{*this, "lblNAme", rt::at(0, 240, 6975, 1215),
                      rt::transparentText("Valdoria RPG", {"News Gothic", 48, false}, rt::colors::Black, rt::Align::Center)};
    // The labels from here to Label4 share one column, and their rectangles overlap slightly: this
    // one ends at 2160 + 375 = 2535, while the next begins at 2520. Their text is transparent, so
    // a later label does not paint over the one before it.
    rt::Label lblNew{*this, "lblNew", rt::at(1920, 2160, 3135, 375), panel("Valdoria RPG ", 12)};
    rt::Label Label2{*this, "Label2", rt::at(1920, 2520, 3135, 375), panel("Version 5.3.2000", 9.75)};
    rt::Label Label3{*this, "Label3", rt::at(1920, 2760, 3135, 615),
                     panel("A Valdoria battle game\nmade by the Valdoria team", 9.75)};
    // Spelled out instead of using panel(), because its font flag, colour and alignment all
    // differ.
    rt::Label Label4{*this, "Label4", rt::at(1920, 3360, 3135, 375),
                     rt::transparentText("T h i s  i s  j u s t  a  d e m o", {"MS Sans Serif", 9.75, false},
                                         rt::colors::White, rt::Align::Center)};
    rt::Label Label1{*this, "Label1", rt::at(0, 3960, 3135, 375),
                     rt::transparentText("Made with C++ and Qt", {"News Gothic MT", 8.25, true}, rt::colors::Black)};

private:
    // Passes no alignment, so these labels take the default of transparentText.
    static rt::LabelDesign panel(std::string caption, double size) {
        return rt::transparentText(std::move(caption), {"MS Sans Serif", size, true}, rt::colors::HighlightText);
    }
};

}  // namespace valdoria
