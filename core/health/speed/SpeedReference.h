#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// Recent complete speed tests of at most five networks, with the usual speed of each. A network
// is an opaque key; recent tests weigh more (half-life 14 days) and nothing older than 60 days
// counts. Not locked: its owner serialises access.
class SpeedReference {
public:
    using KeyFilter = std::function<bool(const std::string&)>;

    static constexpr int MIN_SAMPLES = 5;
    static constexpr int MIN_DAYS = 2;
    static constexpr int64_t HALF_LIFE_MS = 1'209'600'000;
    static constexpr size_t MAX_SAMPLES = 40;
    static constexpr size_t MAX_NETWORKS = 5;
    static constexpr int64_t MAX_AGE_MS = 5'184'000'000;
    static constexpr double LOW_BELOW = 0.6;
    static constexpr double MAX_SPREAD = 0.75;
    static constexpr int64_t DAY_MS = 86'400'000;
    static constexpr char SEPARATOR = '\x01';

    // Weighted quartiles with the plain extremes, Mbit/s.
    struct Stats {
        double min = 0;
        double max = 0;
        double p25 = 0;
        double p50 = 0;
        double p75 = 0;
        friend bool operator==(const Stats&, const Stats&) = default;
    };

    enum class Level { UNKNOWN, NORMAL, LOW };
    static std::string_view name(Level level);
    static std::optional<Level> levelFromName(std::string_view name);

    // Reads the wall time of `clock`, which must outlive the history.
    explicit SpeedReference(const Clock& clock);

    // Keys by value: every read moves its network to the end of order(), so a key taken from
    // there would change under the call.
    bool record(std::string key, double mbps, bool complete, bool duringStall, bool networkChanged,
                std::optional<int64_t> atMs = std::nullopt);
    size_t sampleCount(std::string key);
    std::optional<Stats> stats(std::string key, std::optional<int64_t> atMs = std::nullopt);
    std::optional<double> reference(std::string key, std::optional<int64_t> atMs = std::nullopt);
    Level classify(std::string key, double mbps, std::optional<int64_t> atMs = std::nullopt);

    // One line per network, least recently used first: key, U+0001, "<atMs>,<mbps>,<w>" joined by ";".
    std::string encode(const KeyFilter& keep = {}) const;
    // Replaces the whole history; unreadable lines and samples are skipped one by one.
    void decode(std::optional<std::string_view> text);

    // Network keys, least recently used first.
    const std::vector<std::string>& order() const { return order_; }

private:
    struct Sample {
        int64_t atMs = 0;
        double mbps = 0;
        double w = 1.0;
    };

    const std::vector<Sample>* get(const std::string& key);
    void put(const std::string& key, std::vector<Sample> samples);
    std::optional<std::vector<Sample>> window(const std::string& key, int64_t at);
    static std::optional<double> quantile(std::vector<Sample> samples, int64_t at, double q);
    void moveToEnd(const std::string& key);

    const Clock& clock_;
    std::vector<std::string> order_;
    std::map<std::string, std::vector<Sample>, std::less<>> nets_;
};

} // namespace ondrel
