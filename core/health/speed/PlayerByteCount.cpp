#include "core/health/speed/PlayerByteCount.h"

#include "core/base/Saturating.h"

#include <algorithm>

namespace ondrel {

namespace {

constexpr int64_t RANGE_32 = int64_t{1} << 32;
constexpr int64_t HALF_32 = int64_t{1} << 31;

} // namespace

PlayerByteCount::PlayerByteCount(std::function<int64_t()> read)
    : read_(std::move(read))
    , last_(read_ ? read_() : 0) {}

int64_t PlayerByteCount::sinceStart() {
    if (!read_) return 0;
    const int64_t current = read_();
    total_ = saturatingAdd(total_, step(last_, current));
    last_ = current;
    return total_;
}

int64_t PlayerByteCount::step(int64_t previous, int64_t current) {
    const int64_t d = saturatingSub(current, previous);
    if (d >= 0) return d;
    // Back by more than half the 32-bit range: the counter wrapped (signed or unsigned).
    if (d < -HALF_32 && d > -RANGE_32 - 1) return d + RANGE_32;
    return std::max<int64_t>(current, 0);
}

} // namespace ondrel
