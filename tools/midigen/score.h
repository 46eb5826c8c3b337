#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace valdoria::midigen {

// The title window's music: a calm waltz in D major for flute, oboe, violins, harp and strings.
std::vector<std::uint8_t> titleTheme();
// The battle window's music: a driving E minor piece for brass, strings, bass, timpani and drums.
std::vector<std::uint8_t> battleTheme();

struct Piece {
    std::string fileName;  // the name the game looks for beside its executable
    std::vector<std::uint8_t> bytes;
};
std::vector<Piece> allPieces();

}  // namespace valdoria::midigen
