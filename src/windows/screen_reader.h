#pragma once
#include <array>
#include <functional>
#include <string>
#include <unordered_map>

#include "runtime/screen_reader.h"

namespace valdoria {

class Game;

// The game read through a screen reader: the title's choices as buttons, the monsters' and the party's names as
// buttons that aim, the party's life and magic, their gauges, the status line, the damage numbers while they show,
// the victory window's lines and the credits; and the news a player must hear (the status line's new text, a turn,
// a monster's fall, a new encounter, the target, the victory).
class GameScreenReader : public rt::ScreenReaderView {
public:
    explicit GameScreenReader(Game& game);

    std::optional<rt::ReadOut> readOut(const rt::Control& control) override;
    std::string paneName(const rt::Form& form) override;
    std::vector<std::string> news() override;
    std::string partyState() override;

private:
    // What the news is measured against: the board as the last call saw it.
    struct Seen {
        std::string status;
        std::array<bool, 4> standing{};
        std::array<std::string, 4> monsters;
        std::array<std::string, 6> damage;  // the four monsters', the user's and the ally's damage numbers
        std::array<std::string, 6> hit;     // whom each one is on
        std::string target;
        bool turnShown = false;
        std::string turnName;
        bool victoryShown = false;
    };
    Seen look() const;
    std::string targetName() const;
    void addReadOuts();
    void addBattleReadOuts();

    Game& game_;
    std::unordered_map<const rt::Control*, std::function<std::optional<rt::ReadOut>()>> readOuts_;
    Seen seen_;
    bool looked_ = false;
};

}  // namespace valdoria
