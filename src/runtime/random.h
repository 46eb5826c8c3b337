#pragma once
#include <cstdint>
#include <deque>

namespace valdoria::rt {

// The game's random generator: single-precision values in [0, 1). Reseeding mixes in a clock value, so the
// sequence changes; tests can queue exact values that the next draws return before the generator goes on.
class Random {
public:
    explicit Random(uint32_t seed = 1) { seed_(seed); }

    float next();                     // Rnd
    void reseed(int64_t clockValue);  // Randomize: mixes the clock into the state
    void seed(uint32_t value) { seed_(value); }
    void queue(float value) { queued_.push_back(value); }
    void clearQueue() { queued_.clear(); }
    std::size_t queued() const { return queued_.size(); }

private:
    void seed_(uint32_t value);
    uint32_t state_ = 0;  // 24 bits
    std::deque<float> queued_;
};

}  // namespace valdoria::rt
