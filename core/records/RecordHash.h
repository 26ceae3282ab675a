#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace ondrel::detail {

// Folds the fields of a record into one hash in declaration order; an absent optional
// folds a marker no present value folds.
class RecordHasher {
public:
    template <class T>
    RecordHasher& add(const T& value) {
        mix(std::hash<T>{}(value));
        return *this;
    }
    template <class T>
    RecordHasher& add(const std::optional<T>& value) {
        mix(value ? 1u : 0u);
        if (value) mix(std::hash<T>{}(*value));
        return *this;
    }
    size_t value() const { return seed_; }

private:
    void mix(size_t h) { seed_ ^= h + 0x9e3779b97f4a7c15ull + (seed_ << 6) + (seed_ >> 2); }
    size_t seed_ = 0;
};

} // namespace ondrel::detail
