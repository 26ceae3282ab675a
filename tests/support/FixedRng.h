#pragma once

#include <cstdint>
#include <vector>

namespace ondrel::test {

// A small fixed pseudo-random sequence, so generated fixtures are the same on every machine
// and golden outputs over them stay valid.
class FixedRng {
public:
    explicit FixedRng(uint64_t seed)
        : s_(seed) {}
    uint64_t below(uint64_t n) {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (s_ >> 33) % n;
    }
    bool percent(uint64_t p) { return below(100) < p; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    uint64_t s_;
};

} // namespace ondrel::test
