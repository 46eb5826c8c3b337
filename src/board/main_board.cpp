/*
 * Passes the battle window's frame settings to rt::Form; the controls get theirs from initialisers
 * in the class.
 */
#include "board/main_board.h"

namespace valdoria {

MainBoard::MainBoard(rt::Runtime& runtime)
    : rt::Form(runtime, "frmMain",
               {.caption = "Valdoria RPG", .width = 9765, .height = 9765, .border = rt::Border::None,
                .controlBox = false, .position = rt::StartPosition::CenterScreen, .icon = art::icon()}) {}

}  // namespace valdoria
