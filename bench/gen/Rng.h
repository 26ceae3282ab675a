#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ondrel::bench {

// SplitMix64: tiny, seedable and the same on every machine, so a seed names one input.
class Rng {
public:
    explicit Rng(uint64_t seed)
        : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound); bound must be positive.
    uint64_t below(uint64_t bound) { return next() % bound; }
    int range(int low, int high) {
        return low + static_cast<int>(below(static_cast<uint64_t>(high - low + 1)));
    }
    // True with the given chance in percent.
    bool percent(int chance) { return below(100) < static_cast<uint64_t>(chance); }

    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[below(items.size())];
    }

private:
    uint64_t state_;
};

} // namespace ondrel::bench
