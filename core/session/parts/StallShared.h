#pragma once

#include "core/health/speed/SpeedReference.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace ondrel {

// The live session's values that the speed tests read on their threads. The main thread writes
// them; every read or write holds the lock for that one access only.
class StallShared {
public:
    // The required rate R in kbit/s and whether it is only a default.
    using Required = std::pair<double, bool>;

    int64_t bytes() const { return read(b_); }
    void setBytes(int64_t value) { write(b_, value); }
    Required required() const { return read(r_); }
    void setRequired(Required value) { write(r_, value); }
    std::optional<std::string> key() const { return read(k_); }
    void setKey(std::optional<std::string> value) { write(k_, std::move(value)); }
    std::optional<SpeedReference::Stats> stats() const { return read(st_); }
    void setStats(std::optional<SpeedReference::Stats> value) { write(st_, std::move(value)); }

private:
    template <class T>
    T read(const T& field) const {
        std::lock_guard guard(l_);
        return field;
    }
    template <class T>
    void write(T& field, T value) {
        std::lock_guard guard(l_);
        field = std::move(value);
    }

    mutable std::mutex l_;
    int64_t b_ = 0;
    Required r_{5000.0, true};
    std::optional<std::string> k_;
    std::optional<SpeedReference::Stats> st_;
};

} // namespace ondrel
