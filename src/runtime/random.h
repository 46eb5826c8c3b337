#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace valdoria::rt {

// One use of the generator: a value drawn, or a reseed.
struct Draw {
    bool reseed = false;
    float value = 0;  // the value drawn (0 for a reseed)
    bool operator==(const Draw&) const = default;
};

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
    // Every later draw and reseed is appended to `journal` (none with nullptr), for tools that check each roll.
    void record(std::vector<Draw>* journal) { journal_ = journal; }

private:
    void seed_(uint32_t value);
    uint32_t state_ = 0;  // 24 bits
    std::deque<float> queued_;
    std::vector<Draw>* journal_ = nullptr;
};

}  // namespace valdoria::rt
