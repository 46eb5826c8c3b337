/*
 * Builds picture values of two kinds: numbered entries of the store arrays, sized by
 * kStoreEntries, and fixed pictures given by a path and a pixel size. A store picture's name and
 * file are put together from its array and index, so only the sizes are tabulated. Lookup by name
 * builds those same names and compares them, which keeps both directions in agreement. The FrmPic
 * constructor makes one image control for each entry from the same data.
 */
#include "board/picture_store.h"

#include <array>
#include <string>
#include <utility>

#include "board/frm_pic.h"

namespace valdoria {

namespace {

// How an array of the store is named and where its files lie.
struct StoreArray {
    const char* name;      // as the game names it
    const char* fileStem;  // the picture file
};

// Name and stem can differ: entry 4 of the ally array prints as "Image2(4)" but its file is
// "image2_4.png".
StoreArray arrayOf(Store store) {
    switch (store) {
        case Store::User: return {"imguser", "imguser"};
        case Store::Ally: return {"Image2", "image2_"};
        case Store::Monster: return {"imgmonster", "imgmonster"};
    }
    return {"", ""};
}

// The row of entry `index` of a store array, or nothing.
const StoreEntry* entryOf(Store store, int index) {
    // Counts only rows of the wanted store, so `index` is a place within that array, not in the
    // whole table. For index 2, two matching rows raise i to 2 and the third is returned. A
    // negative or too large index matches no row.
    int i = 0;
    for (const StoreEntry& e : kStoreEntries) {
        if (e.store != store) continue;
        if (i++ == index) return &e;
    }
    return nullptr;
}

rt::Picture designPicture(const char* path, int w, int h) {
    return rt::Picture::design(std::string(":/pictures/") + path, w, h);
}

}  // namespace

rt::Picture storePicture(Store store, int index) {
    const StoreEntry* e = entryOf(store, index);
    if (!e) return {};
    StoreArray a = arrayOf(store);
    std::string i = std::to_string(index);
    return {std::string(a.name) + "(" + i + ")", ":/pictures/store/" + std::string(a.fileStem) + i + ".png",
            e->widthPx, e->heightPx};
}

// The whole printed name must match, index included: "imguser" alone finds nothing.
std::optional<rt::Picture> storePictureByName(std::string_view name) {
    for (Store store : {Store::User, Store::Ally, Store::Monster}) {
        for (int i = 0; i < storeCount(store); ++i) {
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
    // The temporary string lives until the call returns, and designPicture copies the text, so the
    // pointer stays valid long enough.
    return designPicture(("title/sparkle" + std::to_string(frame) + ".png").c_str(), 32, 32);
}
rt::Picture infoBackground() { return designPicture("info/background.png", 473, 282); }
}  // namespace art

namespace {

// The store's images lie side by side on the hidden window; only their pictures matter.
rt::Image storeImage(FrmPic& form, Store store, int index, double top) {
    rt::Picture p = storePicture(store, index);
    // Entries stand 1000 twips apart, so entry 0 starts at 120 and entry 2 at 2120. Pixel sizes
    // are turned into twips for the box.
    return rt::Image(form, arrayOf(store).name,
                     rt::at(120 + index * 1000, top, p.widthPx * rt::kTwipsPerPixel, p.heightPx * rt::kTwipsPerPixel),
                     {.picture = p}, nullptr, index);
}

// One store array's images, entry 0 first.
template <std::size_t... I>
std::array<rt::Image, sizeof...(I)> storeImages(FrmPic& form, Store store, double top, std::index_sequence<I...>) {
    // Braces run the calls in index order and build each image directly in its array element. That
    // matters because a control registers its own address with the form, and a moved copy would
    // leave that address stale.
    return {storeImage(form, store, static_cast<int>(I), top)...};
}

template <Store S>
auto storeImages(FrmPic& form, double top) {
    return storeImages(form, S, top, std::make_index_sequence<storeCount(S)>{});
}

}  // namespace

// The Form base is built before the image members, so it exists when they register with it. The
// three arrays form rows at tops 120, 720 and 1320.
FrmPic::FrmPic(rt::Runtime& runtime)
    : rt::Form(runtime, "frmPic", {.caption = "Pictures", .width = 10500, .height = 4500, .position = rt::StartPosition::Manual}),
      imguser(storeImages<Store::User>(*this, 120)),
      Image2(storeImages<Store::Ally>(*this, 720)),
      imgmonster(storeImages<Store::Monster>(*this, 1320)) {}

}  // namespace valdoria
