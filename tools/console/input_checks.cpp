#include "input_checks.h"

#include <charconv>
#include <cstdio>

namespace valdoria::console {

std::optional<uint32_t> parseSeed(std::string_view text) {
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::optional<std::string> advanceRefusal(std::optional<long long> ms, int64_t now) {
    if (!ms || *ms < 0) return "advance needs a whole number of milliseconds";
    if (*ms > kVirtualYearMs - now) {
        return "advance " + std::to_string(*ms) + " would take the virtual clock past a year (" +
               std::to_string(kVirtualYearMs) + " ms)";
    }
    return std::nullopt;
}

std::optional<std::string> tickRefusal(std::optional<long long> times) {
    if (!times || *times < 0) return "tick count must be a whole number";
    if (*times > kMaxTicks) return "tick count " + std::to_string(*times) + " is above " + std::to_string(kMaxTicks);
    return std::nullopt;
}

std::string echo(std::string_view text) {
    constexpr std::size_t kHead = 160, kTail = 60;
    std::string shown;
    auto append = [&shown](std::string_view part) {
        for (unsigned char c : part) {
            if (c < 0x20 || c == 0x7f) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                shown += escaped;
            } else {
                shown += static_cast<char>(c);
            }
        }
    };
    if (text.size() <= kHead + kTail + 40) {
        append(text);
    } else {
        append(text.substr(0, kHead));
        shown += "...(" + std::to_string(text.size() - kHead - kTail) + " bytes)...";
        append(text.substr(text.size() - kTail));
    }
    return shown;
}

}  // namespace valdoria::console
