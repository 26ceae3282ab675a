/*
 * Keeps recent test speeds for a few networks and derives from them a usual speed to compare a new
 * figure with. nets_ holds the samples and order_ the same keys by use; get reorders even on a
 * read, which is why the queries are not const. Speed queries go through window, which filters by
 * age and demands enough samples, and then quantile, which weighs by age. encode and decode carry
 * samples and order through text, so the eviction order survives a save.
 */
#include "core/health/speed/SpeedReference.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ondrel {

std::string_view SpeedReference::name(Level level) {
    switch (level) {
    case Level::UNKNOWN:
        return "UNKNOWN";
    case Level::NORMAL:
        return "NORMAL";
    case Level::LOW:
        return "LOW";
    }
    return "UNKNOWN";
}

std::optional<SpeedReference::Level> SpeedReference::levelFromName(std::string_view text) {
    // Searching through name keeps the two directions in step. The match is exact, so "low" yields
    // none.
    for (const Level level : {Level::UNKNOWN, Level::NORMAL, Level::LOW})
        if (name(level) == text) return level;
    return std::nullopt;
}

SpeedReference::SpeedReference(const Clock& clock)
    : clock_(clock) {}

void SpeedReference::moveToEnd(const std::string& key) {
    std::erase(order_, key);
    order_.push_back(key);
}

// The pointer leads into nets_ and holds only until that network is replaced or evicted.
const std::vector<SpeedReference::Sample>* SpeedReference::get(const std::string& key) {
    const auto it = nets_.find(key);
    if (it == nets_.end()) return nullptr;
    // Every read counts as use, which protects the network from eviction.
    if (order_.empty() || order_.back() != key) moveToEnd(key);
    return &it->second;
}

void SpeedReference::put(const std::string& key, std::vector<Sample> samples) {
    nets_[key] = std::move(samples);
    moveToEnd(key);
}

bool SpeedReference::record(std::string key, double mbps, bool complete, bool duringStall,
                            bool networkChanged, std::optional<int64_t> atMs) {
    const int64_t at = atMs ? *atMs : clock_.wallMs();
    // Rejected before get is called, so a refused test does not protect its network from eviction.
    if (networkChanged || !complete || duringStall || !std::isfinite(mbps) || !(mbps > 0)) return false;
    std::vector<Sample> samples;
    // Works on a copy, because put replaces the vector that get points to.
    if (const auto* stored = get(key)) samples = *stored;
    // The subtraction saturates, so an extreme stored time cannot overflow. A sample exactly 60
    // days old stays.
    std::erase_if(samples, [at](const Sample& s) { return saturatingSub(at, s.atMs) > MAX_AGE_MS; });
    // The stored weight stays 1.0; ageing is applied on copies when read, so it does not compound
    // from save to save.
    samples.push_back({at, mbps, 1.0});
    if (samples.size() > MAX_SAMPLES) samples.erase(samples.begin(), samples.end() - MAX_SAMPLES);
    put(key, std::move(samples));
    // put has just moved this network to the end, so the front is another one, the least recently
    // used. A loop is needed because decode sets no limit and may have loaded more than five.
    while (nets_.size() > MAX_NETWORKS && !order_.empty()) {
        nets_.erase(order_.front());
        order_.erase(order_.begin());
    }
    return true;
}

size_t SpeedReference::sampleCount(std::string key) {
    const auto* samples = get(key);
    // Counts stored samples whatever their age; old ones leave only when record next accepts a
    // test for the network.
    return samples ? samples->size() : 0;
}

std::optional<std::vector<SpeedReference::Sample>> SpeedReference::window(const std::string& key,
                                                                          int64_t at) {
    const auto* stored = get(key);
    if (!stored) return std::nullopt;
    std::vector<Sample> kept;
    std::set<int64_t> days;
    for (const Sample& s : *stored) {
        if (saturatingSub(at, s.atMs) > MAX_AGE_MS) continue;
        kept.push_back(s);
        // Days are whole multiples of 86,400,000 ms from time zero, not local dates. Tests minutes
        // apart on either side of such a boundary count as two days.
        days.insert(s.atMs / DAY_MS);
    }
    if (kept.size() < static_cast<size_t>(MIN_SAMPLES) || days.size() < static_cast<size_t>(MIN_DAYS))
        return std::nullopt;
    return kept;
}

// Returns the first speed, in rising order, at which the summed weights reach q of the total.
// Speeds 10, 20 and 40 aged 28, 14 and 0 days weigh 0.25, 0.5 and 1; the median target is 0.875,
// the sums run 0.25, 0.75, 1.75, and the result is 40, not 20.
std::optional<double> SpeedReference::quantile(std::vector<Sample> samples, int64_t at, double q) {
    if (samples.empty()) return std::nullopt;
    std::vector<double> weights;
    for (Sample& s : samples) {
        const int64_t age = std::max<int64_t>(saturatingSub(at, s.atMs), 0); // a future sample weighs fully
        s.w *= std::exp2(-static_cast<double>(age) / static_cast<double>(HALF_LIFE_MS));
    }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.mbps < b.mbps; });
    double total = 0;
    for (const Sample& s : samples)
        total += s.w;
    const double target = q * total;
    double running = 0;
    for (const Sample& s : samples) {
        running += s.w;
        if (running >= target) return s.mbps;
    }
    // Reached when no running sum compares as at least the target, as with a weight that is NaN.
    return samples.back().mbps;
}

std::optional<double> SpeedReference::reference(std::string key, std::optional<int64_t> atMs) {
    const int64_t at = atMs ? *atMs : clock_.wallMs();
    const auto w = window(key, at);
    if (!w) return std::nullopt;
    // window returns at least MIN_SAMPLES samples or none, so quantile has a value here and below.
    const double m = *quantile(*w, at, 0.5);
    std::vector<Sample> deviations = *w;
    // Only the speed is replaced; time and weight stay, so each deviation counts as much as its
    // sample. With equal weights 40, 45, 50, 55, 60 have median 50 and median deviation 5, a
    // spread of 0.1.
    for (Sample& s : deviations)
        s.mbps = std::abs(s.mbps - m);
    const double d = *quantile(deviations, at, 0.5);
    // Too wide a spread says nothing usable about the usual speed.
    if (m <= 0 || d / m > MAX_SPREAD) return std::nullopt;
    return m;
}

// Applies no spread limit, so a network can have stats while reference returns none. One time
// serves the three quartiles, so they rest on the same weights.
std::optional<SpeedReference::Stats> SpeedReference::stats(std::string key, std::optional<int64_t> atMs) {
    const int64_t at = atMs ? *atMs : clock_.wallMs();
    const auto w = window(key, at);
    if (!w) return std::nullopt;
    Stats s;
    s.p50 = *quantile(*w, at, 0.5);
    s.p25 = *quantile(*w, at, 0.25);
    s.p75 = *quantile(*w, at, 0.75);
    if (s.p50 <= 0) return std::nullopt;
    const auto [low, high] = std::minmax_element(
        w->begin(), w->end(), [](const Sample& a, const Sample& b) { return a.mbps < b.mbps; });
    s.min = low->mbps;
    s.max = high->mbps;
    return s;
}

SpeedReference::Level SpeedReference::classify(std::string key, double mbps, std::optional<int64_t> atMs) {
    const auto r = reference(std::move(key), atMs);
    if (!r) return Level::UNKNOWN;
    // With a usual speed of 100, 61 is NORMAL and 59 is LOW. NaN fails the comparison and is LOW.
    return mbps >= LOW_BELOW * *r ? Level::NORMAL : Level::LOW;
}

std::string SpeedReference::encode(const KeyFilter& keep) const {
    std::string out;
    bool firstLine = true;
    for (const std::string& key : order_) {
        const auto it = nets_.find(key);
        if (it == nets_.end() || (keep && !keep(key))) continue;
        if (!firstLine) out += '\n';
        firstLine = false;
        // Keys are written unescaped, so they must not contain SEPARATOR or a line break, where
        // decode would cut them.
        out += key;
        out += SEPARATOR;
        for (size_t i = 0; i < it->second.size(); ++i) {
            const Sample& s = it->second[i];
            if (i > 0) out += ';';
            out += std::to_string(s.atMs);
            out += ',';
            out += numtext::shortestWithPoint(s.mbps);
            out += ',';
            out += numtext::shortestWithPoint(s.w);
        }
    }
    return out;
}

void SpeedReference::decode(std::optional<std::string_view> text) {
    // Cleared before the text is looked at, so passing none empties the history.
    nets_.clear();
    order_.clear();
    if (!text || text::trim(*text).empty()) return;
    for (const std::string_view line : numtext::split(*text, '\n')) {
        const size_t at = line.find(SEPARATOR);
        if (at == std::string_view::npos || at == 0) continue;
        std::vector<Sample> samples;
        for (const std::string_view piece : numtext::split(line.substr(at + 1), ';')) {
            const auto fields = numtext::split(piece, ',');
            if (fields.size() != 3 || fields[0].empty()) continue;
            const auto atMs = numtext::readInteger(fields[0]);
            const auto mbps = numtext::readDouble(fields[1]);
            const auto w = numtext::readDouble(fields[2]);
            if (!atMs || !mbps || !w || !(*mbps > 0)) continue;
            samples.push_back({*atMs, *mbps, *w});
        }
        // put appends in line order, which restores the order of use. A repeated key takes its
        // later line, and a network without a readable sample is dropped.
        if (!samples.empty()) put(std::string(line.substr(0, at)), std::move(samples));
    }
}

} // namespace ondrel
