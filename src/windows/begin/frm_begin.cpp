#include "windows/begin/frm_begin.h"

#include "windows/game.h"

namespace valdoria {

FrmBegin::FrmBegin(rt::Runtime& runtime, Game& game) : BeginDesign(runtime), game_(game) {
    TimSelect.onTick = [this] { pointerTick(); };
    // "Battle" shows the battle window: its load runs inside this call, hides this window and stops its music.
    lblBattle.onClick = [this] { game_.frmMain.setVisible(true); };
    // "Information" shows the credits modally over this window; a fresh info window each time.
    lblInfo.onClick = [this] { game_.frmInfo.showModal(this); };
    lblEnd.onClick = [this] { game_.rt.end(); };
}

void FrmBegin::onLoad() {
    TimSelect.setInterval(60);
    // The title music from the game's folder.
    MMControl1.setFileName(game_.rt.appPath() + "/VAVAZOVO.MID");
    MMControl1.setCommand("Open");
    MMControl1.setDeviceType("Sequencer");
    MMControl1.setCommand("Play");
}

// The animated pointer: img1 on ticks 1 and 2, img2 on 3 and 4, img3 on 5 and 6, then again.
void FrmBegin::pointerTick() {
    ++pointerFrame_;
    if (pointerFrame_ == 1) setMouseIcon(img1.picture());
    if (pointerFrame_ == 3) setMouseIcon(img2.picture());
    if (pointerFrame_ == 5) {
        setMouseIcon(img3.picture());
        pointerFrame_ = -1;
    }
}

}  // namespace valdoria
