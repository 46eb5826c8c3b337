#pragma once
#include <optional>
#include <string_view>

#include "runtime/picture.h"

namespace valdoria {

// The three arrays of the picture store: the user's poses, the ally's poses and the monsters.
enum class Store { User, Ally, Monster };

// The picture of entry `index` of a store array, named as it prints ("imguser(3)", "Image2(4)",
// "imgmonster(5)"), with its size in pixels (the store's window, board/frm_pic.h, lists them); nothing for an
// index the array does not hold.
rt::Picture storePicture(Store store, int index);
// The same by name; nothing for a name the store does not know.
std::optional<rt::Picture> storePictureByName(std::string_view name);

// Pictures carried by the windows themselves.
namespace art {
rt::Picture statusStrip();   // 480 x 62
rt::Picture battlefield();   // 480 x 296
rt::Picture commandPanel();  // 477 x 123
rt::Picture battleHand();    // 32 x 32, the pointer beside the target
rt::Picture nameHand();      // 32 x 32, beside a monster's name
rt::Picture turnHand();      // 32 x 32, beside the member whose turn it is
rt::Picture icon();          // 32 x 32
rt::Picture attackPanel();   // 191 x 127
rt::Picture victoryPanel();  // 159 x 127
rt::Picture titleBackground();  // 480 x 416
rt::Picture sparkle(int frame);  // 1..3, 32 x 32
rt::Picture infoBackground();   // 473 x 282
}  // namespace art

}  // namespace valdoria
