// valdoria-soak: plays random games from seeds for hours of virtual time and checks the game's invariants after
// every event. On a broken invariant it leaves a console script that replays it and exits with status 1.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "runtime/data_folder.h"
#include "soak.h"

namespace {

void usage() {
    std::cerr << "usage: valdoria-soak [--desktop] [--hours H] [--seeds N] [--seed FIRST] [--out FOLDER] [--keep-going]\n"
                 "  --desktop     play through the real widgets on Qt's offscreen platform, as valdoria-console --desktop\n"
                 "  --hours H     virtual hours of play per seed (default 24)\n"
                 "  --seeds N     how many seeds, from FIRST on (default 1)\n"
                 "  --seed FIRST  the first seed (default 1)\n"
                 "  --out FOLDER  where the script of a broken run is written (default: the current folder)\n"
                 "  --keep-going  go on with the next seed after a broken run\n";
}

// Numbers are read and written with a decimal point whatever the locale: the desktop mode's application takes on
// the user's locale, and with it the C library's number format.
bool parse(std::string_view text, double lo, double hi, double& value) {
    // The result goes into a local first, so a refused text leaves the caller's value as it was.
    // The whole text must be a number: "24h" is refused. The range test is written as a negation
    // so that NaN, which fails every comparison, is refused too.
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(v >= lo && v <= hi)) return false;
    value = v;
    return true;
}

std::string fixed(double value, int decimals) {
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the range up to end. A
    // value that does not fit into the 64 characters gives "?". With 2 decimals, 2.5 becomes
    // "2.50".
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 24, seeds = 1, first = 1;
    std::string out = ".";
    bool keepGoing = false;
    valdoria::soak::PlayMode mode;
    mode.dataFolder = valdoria::rt::gameDataFolder(valdoria::rt::runningExecutableFolder(argv[0]));
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Has to be tested before argv[i + 1] is read; an option without its value falls through
        // to the usage text and status 2.
        bool hasValue = i + 1 < argc;
        if (arg == "--keep-going") {
            keepGoing = true;
        } else if (arg == "--desktop" && valdoria::console::Console::canShowDesktop()) {
            mode.console.desktop = true;
        } else if (arg == "--hours" && hasValue && parse(argv[i + 1], 0, 24 * 365, hours)) {
            // Steps over the value just read, so that the loop does not take it for an option.
            ++i;
        } else if (arg == "--seeds" && hasValue && parse(argv[i + 1], 1, 1e6, seeds) && seeds == static_cast<int>(seeds)) {
            ++i;
        } else if (arg == "--seed" && hasValue && parse(argv[i + 1], 0, 4294967295.0, first) &&
                   first == static_cast<double>(static_cast<uint32_t>(first))) {
            ++i;
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else {
            usage();
            return 2;
        }
    }

    // The folder is checked before any play, since the script is written only when a run breaks,
    // perhaps after hours. The error_code overload returns false on a failed lookup and does not
    // throw.
    std::error_code ec;
    if (!std::filesystem::is_directory(out, ec)) {
        std::cerr << "valdoria-soak: " << out << " is no folder\n";
        return 2;
    }

    auto started = std::chrono::steady_clock::now();
    valdoria::soak::Figures total;
    int broken = 0;
    for (int n = 0; n < static_cast<int>(seeds); ++n) {
        // Added in 64 bits and then cut to 32, so the seeds wrap around: the one after 4294967295
        // is 0.
        auto seed = static_cast<uint32_t>(static_cast<uint64_t>(first) + static_cast<uint64_t>(n));
        std::string script = out + "/soak-seed-" + std::to_string(seed) + ".txt";
        auto result = valdoria::soak::playSeed(seed, hours, script, mode);
        total += result.figures;
        const auto& f = result.figures;
        // The strings made by fixed() live until the end of the whole printf call, so passing
        // their c_str() is valid here. There are 3.6e6 milliseconds in an hour.
        std::printf("seed %u: %s virtual hours, %lld games, %lld battles (%lld won, %lld lost), %lld lines, "
                    "%lld events: %s\n",
                    seed, fixed(static_cast<double>(f.virtualMs) / 3.6e6, 2).c_str(), f.games, f.battles, f.victories,
                    f.defeats, f.lines, f.events, result.violation ? "BROKEN" : "ok");
        if (result.violation) {
            ++broken;
            std::printf("  %s\n  script: %s (%s)\n", result.violation->message.c_str(), script.c_str(),
                        result.replayReproduces ? "replays to the same failure" : "DOES NOT REPLAY the failure");
        }
        // Brings each seed's line out at once even if the output goes to a file or a pipe, where
        // it would otherwise wait in the buffer.
        std::fflush(stdout);
        // Comes after the figures are added and printed, so the totals include the broken run.
        if (result.violation && !keepGoing) break;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("total: %s virtual hours, %lld games, %lld battles (%lld won, %lld lost), %d broken, %s s\n"
                "longest wait for a turn %s s, longest battle fought by attacking %s s\n",
                fixed(static_cast<double>(total.virtualMs) / 3.6e6, 2).c_str(), total.games, total.battles,
                total.victories, total.defeats, broken, fixed(wall, 1).c_str(),
                fixed(static_cast<double>(total.longestTurnWaitMs) / 1000.0, 2).c_str(),
                fixed(static_cast<double>(total.longestAttackedBattleMs) / 1000.0, 1).c_str());
    return broken == 0 ? 0 : 1;
}
