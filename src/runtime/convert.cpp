/*
 * Turns caption text into numbers and back, and draws random whole numbers. ReadInt builds on
 * ReadNum, so both accept the same spellings and read anything else as 0.
 */
#include "runtime/convert.h"

#include <charconv>
#include <cmath>

#include "runtime/random.h"

namespace valdoria::rt {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

double ReadNum(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12abc" reads as 0, not 12. from_chars also takes "inf" and
    // "nan", which isfinite rejects.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

int16_t ReadInt(std::string_view text) {
    double rounded = std::nearbyint(ReadNum(text));  // the default rounding mode takes halves to even
    if (rounded < -32768) return -32768;
    if (rounded > 32767) return 32767;
    return static_cast<int16_t>(rounded);
}

std::string NumText(double x) {
    if (x == 0) return "0";  // also for -0
    // Whole values below 1e15 fit long long exactly; to_chars could pick an exponent for them, as
    // in "1e+05" for 100000.
    if (std::nearbyint(x) == x && std::fabs(x) < 1e15) {
        return std::to_string(static_cast<long long>(x));
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, ec == std::errc() ? end : buf);
}

int Roll(Random& rng, double n, double k) {
    double r = rng.next();
    // floor takes a negative sum down, where the cast alone would cut towards zero: -0.5 gives -1.
    return static_cast<int>(std::floor(r * n + k));
}

}  // namespace valdoria::rt
