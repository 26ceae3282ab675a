#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The rate of about the last two seconds, in Mbit/s, from the player's cumulative received-byte
// counter sampled once a second.
class LinkRate {
public:
    static constexpr double windowSec = 2.0;
    static constexpr double periodSec = 1.0;

    struct Sample {
        double t = 0; // seconds
        int64_t bytes = 0;
        friend bool operator==(const Sample&, const Sample&) = default;
    };

    void reset();
    // True when the sample was taken; one less than about a second after the last is ignored.
    // A counter or clock that goes back starts a new series.
    bool feed(int64_t totalBytes, double at);

    // "<n> Mbit/s" in the number format of an ICU locale ("en", "de_DE"): one decimal below
    // 100, none from 100; none for no rate, a negative or a non-finite one.
    static std::optional<std::string> format(std::optional<double> mbit, std::string_view locale);

    std::optional<double> mbit() const { return mbit_; }

    friend bool operator==(const LinkRate&, const LinkRate&) = default;

private:
    std::vector<Sample> samples_;
    std::optional<double> lastSampleT_;
    std::optional<double> mbit_;
};

} // namespace ondrel
