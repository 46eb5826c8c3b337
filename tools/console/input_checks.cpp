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

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, or 0 when its first byte starts none
// (a stray continuation byte, an overlong form, a surrogate, a code point above U+10FFFF, a cut sequence).
std::size_t utf8Length(std::string_view text) {
    auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length) return 0;
    // The second byte's range narrows where a shorter form or a surrogate would follow.
    unsigned char lo = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    unsigned char hi = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
    }
    return length;
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::string echo(std::string_view text) {
    constexpr std::size_t kHead = 160, kTail = 60;
    std::string shown;
    // Control bytes and bytes that are no part of a well-formed UTF-8 character are written as \xNN.
    auto append = [&shown](std::string_view part) {
        while (!part.empty()) {
            auto c = static_cast<unsigned char>(part.front());
            std::size_t length = utf8Length(part);
            if (length == 0 || c < 0x20 || c == 0x7f) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                shown += escaped;
                length = 1;
            } else {
                shown += part.substr(0, length);
            }
            part.remove_prefix(length);
        }
    };
    if (text.size() <= kHead + kTail + 40) {
        append(text);
    } else {
        // Cut between characters, not inside one.
        std::size_t head = kHead, tail = text.size() - kTail;
        for (int back = 0; back < 3 && continuation(text[head]); ++back) --head;
        for (int on = 0; on < 3 && continuation(text[tail]); ++on) ++tail;
        append(text.substr(0, head));
        shown += "...(" + std::to_string(tail - head) + " bytes)...";
        append(text.substr(tail));
    }
    return shown;
}

}  // namespace valdoria::console
