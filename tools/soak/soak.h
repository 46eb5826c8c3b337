#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "console.h"

namespace valdoria::soak {

// What one seed's play added up to.
struct Figures {
    int64_t virtualMs = 0;
    long long games = 0;      // runs of the program, from start to its end (or to the end of the seed's time)
    long long battles = 0;    // encounters faced
    long long victories = 0;
    long long defeats = 0;
    long long lines = 0;      // console lines written
    long long events = 0;     // lines and battle-clock steps, each followed by the invariant checks
    int64_t longestTurnWaitMs = 0;       // the longest wait for a command window (the rule allows 10 s)
    int64_t longestAttackedBattleMs = 0; // the longest battle fought by attacking (the rule allows 10 min)

    Figures& operator+=(const Figures& o);
};

// A broken property: what was seen, and the `expect` line that fails on replay.
struct Violation {
    std::string message;
    std::string expectLine;
};

struct SeedResult {
    Figures figures;
    std::optional<Violation> violation;
    bool replayReproduces = false;  // with a violation: the written script fails exactly at its closing line
};

// How the games are played: headless or through the widgets, and the game's files' folder, the one
// valdoria-console beside the soak finds (so that a script names the same music files when it replays there).
struct PlayMode {
    console::ConsoleMode console;
    std::string dataFolder = ".";
};

// Plays `hours` of virtual time from `seed` as a restless player, game after game, through the console's command
// lines. The current game's script is kept in `scriptPath` while it plays (so that a crash leaves it behind); it
// is removed when the seed ends cleanly and completed with the failing `expect` on a violation. In desktop mode every
// line goes through the real widgets (valdoria-console --desktop), and the script replays in that mode.
SeedResult playSeed(uint32_t seed, double hours, const std::string& scriptPath, const PlayMode& mode = {});

}  // namespace valdoria::soak
