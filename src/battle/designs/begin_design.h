/*
 * Lays out the title window: a heading, a column of five choices 600 units apart, and the pictures
 * and timer for the pointer. It only describes the controls; behaviour is attached from outside
 * through their handlers, as keepSoundChoice does with the "Battle" label.
 */
#pragma once
#include "board/picture_store.h"
#include "runtime/form.h"

namespace valdoria {

// The title window `frmBegin` as designed: the window the game starts on.
class BeginDesign : public rt::Form {
public:
    explicit BeginDesign(rt::Runtime& runtime)
        : rt::Form(runtime, "frmBegin",
                   {.caption = "Valdoria RPG", .width = 7140, .height = 6210, .border = rt::Border::FixedSingle,
                    .controlBox = true, .position = rt::StartPosition::CenterScreen,
                    .picture = art::titleBackground(), .icon = art::icon(), .mouseIcon = art::sparkle(1)}) {}

    rt::Label lblNAme{*this, "lblNAme", rt::at(120, 240, 6975, 1215),
                      rt::transparentText("Valdoria RPG", {"News Gothic", 48, false}, rt::colors::White, rt::Align::Center)};
    rt::Label lblNew{*this, "lblNew", rt::disabled(rt::at(2880, 2200, 1335, 375)), choice("New Game")};
    rt::Label Label2{*this, "Label2", rt::disabled(rt::at(2880, 2800, 1335, 375)), choice("Load Game")};
    // keepSoundChoice may move this label's onClick into a wrapper that calls it first and then
    // switches the sound off if that click loaded the battle window. Assigning onClick after that
    // would drop the wrapper, so set the handler before.
    rt::Label lblBattle{*this, "lblBattle", rt::at(2880, 3400, 1335, 375), choice("Battle")};
    rt::Label lblInfo{*this, "lblInfo", rt::at(2880, 4000, 1335, 375), choice("Information")};
    rt::Label lblEnd{*this, "lblEnd", rt::at(2880, 4600, 1335, 375), choice("Quit")};
    // The frames of the animated pointer; they lie beyond the window's right edge.
    rt::Image img1{*this, "img1", rt::at(7320, 3000, 480, 480), {.picture = art::sparkle(1)}};
    rt::Image img2{*this, "img2", rt::at(7320, 3360, 480, 480), {.picture = art::sparkle(2)}};
    rt::Image img3{*this, "img3", rt::at(7320, 3840, 480, 480), {.picture = art::sparkle(3)}};
    rt::Timer TimSelect{*this, "TimSelect", {.interval = 7}};
    rt::MidiControl MMControl1{*this, "MMControl1", rt::hidden(rt::at(3360, 5760, 3540, 330))};

private:
    // Gives the five choices one look; whether a choice is disabled comes from its placement,
    // through rt::disabled, and not from here.
    static rt::LabelDesign choice(std::string caption) {
        return rt::transparentText(std::move(caption), {"News Gothic", 12, true}, rt::colors::HighlightText,
                                   rt::Align::Center);
    }
};

}  // namespace valdoria
