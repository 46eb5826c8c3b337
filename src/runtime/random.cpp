#include "runtime/random.h"

namespace valdoria::rt {

namespace {
constexpr uint32_t kMask = 0xFFFFFF;

uint32_t mix(uint64_t x) {  // splitmix64 finaliser, folded to 24 bits
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<uint32_t>(x ^ (x >> 24) ^ (x >> 48)) & kMask;
}
}  // namespace

void Random::seed_(uint32_t value) { state_ = mix(value); }

float Random::next() {
    float value = 0;
    if (!queued_.empty()) {
        value = queued_.front();
        queued_.pop_front();
    } else {
        // A 24-bit linear congruential step: every value is exact in single precision and below 1.
        state_ = (state_ * 1140671485u + 12820163u) & kMask;
        value = static_cast<float>(state_) / static_cast<float>(1u << 24);
    }
    if (journal_) journal_->push_back({false, value});
    return value;
}

void Random::reseed(int64_t clockValue) {
    state_ = mix((static_cast<uint64_t>(state_) << 32) ^ static_cast<uint64_t>(clockValue));
    if (journal_) journal_->push_back({true, 0});
}

}  // namespace valdoria::rt
