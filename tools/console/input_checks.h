#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the console accepts from its input: the bounds on numbers and lines, and how it echoes what it was given.
namespace valdoria::console {

constexpr int64_t kVirtualYearMs = 365LL * 24 * 60 * 60 * 1000;  // the virtual clock never passes a year
constexpr long long kMaxTicks = 10'000'000;                       // ticks one `tick` line may run
constexpr std::size_t kMaxLineBytes = 1 << 20;                    // a longer line is an error

// `seed N`: a whole number from 0 to 4294967295, the generator's seed range.
std::optional<uint32_t> parseSeed(std::string_view text);

// Why `advance MS` cannot run at virtual time `now` (nothing when it can): MS must be a whole number of
// milliseconds, at least 0, that keeps the clock within a virtual year.
std::optional<std::string> advanceRefusal(std::optional<long long> ms, int64_t now);

// Why `tick NAME N` cannot run N times (nothing when it can).
std::optional<std::string> tickRefusal(std::optional<long long> times);

// Text given to the console, fit to echo on one line: control bytes, and bytes that are not well-formed UTF-8,
// written as \xNN, and a long text cut in the middle between two characters (its start and end kept) so that a
// 10 MB name cannot flood the output.
std::string echo(std::string_view text);

}  // namespace valdoria::console
