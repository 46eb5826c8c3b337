#include "board/picture_store.h"

#include <array>
#include <string>

namespace valdoria {

namespace {

struct Size {
    int w, h;
};

constexpr std::array<Size, 8> kUserSizes{{{16, 24}, {16, 24}, {16, 24}, {16, 24}, {16, 24}, {25, 14}, {16, 24}, {16, 24}}};
constexpr std::array<Size, 10> kAllySizes{
    {{16, 24}, {16, 24}, {16, 24}, {24, 14}, {16, 24}, {16, 24}, {16, 24}, {15, 24}, {16, 24}, {16, 24}}};
constexpr std::array<Size, 10> kMonsterSizes{
    {{32, 48}, {63, 48}, {32, 48}, {64, 64}, {32, 32}, {48, 48}, {32, 32}, {24, 32}, {32, 31}, {48, 56}}};

struct StoreArray {
    const char* name;      // as the game names it
    const char* fileStem;  // the picture file
    const Size* sizes;
    int count;
};

StoreArray arrayOf(Store store) {
    switch (store) {
        case Store::User: return {"imguser", "imguser", kUserSizes.data(), 8};
        case Store::Ally: return {"Image2", "image2_", kAllySizes.data(), 10};
        case Store::Monster: return {"imgmonster", "imgmonster", kMonsterSizes.data(), 10};
    }
    return {"", "", nullptr, 0};
}

rt::Picture designPicture(const char* path, int w, int h) {
    return rt::Picture::design(std::string(":/pictures/") + path, w, h);
}

}  // namespace

rt::Picture storePicture(Store store, int index) {
    StoreArray a = arrayOf(store);
    if (index < 0 || index >= a.count) return {};
    std::string i = std::to_string(index);
    return {std::string(a.name) + "(" + i + ")", ":/pictures/store/" + std::string(a.fileStem) + i + ".png",
            a.sizes[index].w, a.sizes[index].h};
}

std::optional<rt::Picture> storePictureByName(std::string_view name) {
    for (Store store : {Store::User, Store::Ally, Store::Monster}) {
        StoreArray a = arrayOf(store);
        for (int i = 0; i < a.count; ++i) {
            rt::Picture p = storePicture(store, i);
            if (p.name == name) return p;
        }
    }
    return std::nullopt;
}

namespace art {
rt::Picture statusStrip() { return designPicture("battle/status.png", 480, 62); }
rt::Picture battlefield() { return designPicture("battle/battlefield.png", 480, 296); }
rt::Picture commandPanel() { return designPicture("battle/menu.png", 477, 123); }
rt::Picture battleHand() { return designPicture("battle/hand_battle.png", 32, 32); }
rt::Picture nameHand() { return designPicture("battle/hand_name.png", 32, 32); }
rt::Picture turnHand() { return designPicture("battle/hand_turn.png", 32, 32); }
rt::Picture icon() { return designPicture("icon.png", 32, 32); }
rt::Picture attackPanel() { return designPicture("attack/panel.png", 191, 127); }
rt::Picture victoryPanel() { return designPicture("victory/panel.png", 159, 127); }
rt::Picture titleBackground() { return designPicture("title/background.png", 480, 416); }
rt::Picture sparkle(int frame) {
    return designPicture(("title/sparkle" + std::to_string(frame) + ".png").c_str(), 32, 32);
}
rt::Picture infoBackground() { return designPicture("info/background.png", 473, 282); }
}  // namespace art

namespace {

// The store's images lie side by side on the hidden window; only their pictures matter.
rt::Image storeImage(FrmPic& form, Store store, int index, double top) {
    rt::Picture p = storePicture(store, index);
    return rt::Image(form, arrayOf(store).name,
                     rt::at(120 + index * 1000, top, p.widthPx * rt::kTwipsPerPixel, p.heightPx * rt::kTwipsPerPixel),
                     {.picture = p}, nullptr, index);
}

}  // namespace

FrmPic::FrmPic(rt::Runtime& runtime)
    : rt::Form(runtime, "frmPic", {.caption = "Pictures", .width = 10500, .height = 4500, .position = rt::StartPosition::Manual}),
      imguser{storeImage(*this, Store::User, 0, 120), storeImage(*this, Store::User, 1, 120),
              storeImage(*this, Store::User, 2, 120), storeImage(*this, Store::User, 3, 120),
              storeImage(*this, Store::User, 4, 120), storeImage(*this, Store::User, 5, 120),
              storeImage(*this, Store::User, 6, 120), storeImage(*this, Store::User, 7, 120)},
      Image2{storeImage(*this, Store::Ally, 0, 720), storeImage(*this, Store::Ally, 1, 720),
             storeImage(*this, Store::Ally, 2, 720), storeImage(*this, Store::Ally, 3, 720),
             storeImage(*this, Store::Ally, 4, 720), storeImage(*this, Store::Ally, 5, 720),
             storeImage(*this, Store::Ally, 6, 720), storeImage(*this, Store::Ally, 7, 720),
             storeImage(*this, Store::Ally, 8, 720), storeImage(*this, Store::Ally, 9, 720)},
      imgmonster{storeImage(*this, Store::Monster, 0, 1320), storeImage(*this, Store::Monster, 1, 1320),
                 storeImage(*this, Store::Monster, 2, 1320), storeImage(*this, Store::Monster, 3, 1320),
                 storeImage(*this, Store::Monster, 4, 1320), storeImage(*this, Store::Monster, 5, 1320),
                 storeImage(*this, Store::Monster, 6, 1320), storeImage(*this, Store::Monster, 7, 1320),
                 storeImage(*this, Store::Monster, 8, 1320), storeImage(*this, Store::Monster, 9, 1320)} {}

}  // namespace valdoria
