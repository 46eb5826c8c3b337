#include "windows/game.h"

namespace valdoria {

Game::Game(rt::Host& host) : rt(host) {
    rt.pictureByName = [](std::string_view name) { return storePictureByName(name); };
}

void Game::start() {
    rt.dispatch([this] { frmBegin.show(); });
}

const rt::Picture& Game::picture(Store store, int index) {
    switch (store) {
        case Store::User: return frmPic.imguser[index].picture();
        case Store::Ally: return frmPic.Image2[index].picture();
        case Store::Monster: return frmPic.imgmonster[index].picture();
    }
    return frmPic.imguser[0].picture();
}

}  // namespace valdoria
