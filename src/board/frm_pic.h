#pragma once
#include <array>

#include "board/picture_store.h"
#include "runtime/controls.h"
#include "runtime/form.h"

namespace valdoria {

// One picture of the store: the array it belongs to and its size in pixels.
struct StoreEntry {
    Store store;
    int widthPx, heightPx;
};

// Every picture of the store, array by array in index order: the one list of how many pictures each array holds
// and how large each is. The art script (assets/art/make_pictures.py) reads these rows to check the pictures it
// draws, so keep one row per line in this form.
inline constexpr StoreEntry kStoreEntries[] = {
    {Store::User, 16, 24},     // imguser(0)
    {Store::User, 16, 24},     // imguser(1)
    {Store::User, 16, 24},     // imguser(2)
    {Store::User, 16, 24},     // imguser(3)
    {Store::User, 16, 24},     // imguser(4)
    {Store::User, 25, 14},     // imguser(5)
    {Store::User, 16, 24},     // imguser(6)
    {Store::User, 16, 24},     // imguser(7)
    {Store::Ally, 16, 24},     // Image2(0)
    {Store::Ally, 16, 24},     // Image2(1)
    {Store::Ally, 16, 24},     // Image2(2)
    {Store::Ally, 24, 14},     // Image2(3)
    {Store::Ally, 16, 24},     // Image2(4)
    {Store::Ally, 16, 24},     // Image2(5)
    {Store::Ally, 16, 24},     // Image2(6)
    {Store::Ally, 15, 24},     // Image2(7)
    {Store::Ally, 16, 24},     // Image2(8)
    {Store::Ally, 16, 24},     // Image2(9)
    {Store::Monster, 32, 48},  // imgmonster(0)
    {Store::Monster, 63, 48},  // imgmonster(1)
    {Store::Monster, 32, 48},  // imgmonster(2)
    {Store::Monster, 64, 64},  // imgmonster(3)
    {Store::Monster, 32, 32},  // imgmonster(4)
    {Store::Monster, 48, 48},  // imgmonster(5)
    {Store::Monster, 32, 32},  // imgmonster(6)
    {Store::Monster, 24, 32},  // imgmonster(7)
    {Store::Monster, 32, 31},  // imgmonster(8)
    {Store::Monster, 48, 56},  // imgmonster(9)
};

// How many pictures a store array holds.
constexpr int storeCount(Store store) {
    int n = 0;
    for (const StoreEntry& e : kStoreEntries) n += e.store == store ? 1 : 0;
    return n;
}

// `frmPic`, the hidden window that holds every pose and monster picture. Handlers copy a picture from it into an
// image of the battle board; reading one loads the window, hidden.
class FrmPic : public rt::Form {
public:
    explicit FrmPic(rt::Runtime& runtime);

    std::array<rt::Image, storeCount(Store::User)> imguser;
    std::array<rt::Image, storeCount(Store::Ally)> Image2;
    std::array<rt::Image, storeCount(Store::Monster)> imgmonster;
};

}  // namespace valdoria
