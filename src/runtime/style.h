#pragma once
#include <cstdint>
#include <string>

namespace valdoria::rt {

using Color = uint32_t;  // 0xRRGGBB

namespace colors {
constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;
constexpr Color Navy = 0x000080;
constexpr Color DarkGrey = 0x404040;
constexpr Color ButtonFace = 0xD4D0C8;     // the system's face colour of buttons and dialogs
constexpr Color ButtonText = 0x000000;
constexpr Color HighlightText = 0xFFFFFF;  // the system's colour of selected text
constexpr Color WindowBack = 0xFFFFFF;     // the system's window colour
}  // namespace colors

struct Font {
    std::string family = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class Align { Left, Right, Center };

}  // namespace valdoria::rt
