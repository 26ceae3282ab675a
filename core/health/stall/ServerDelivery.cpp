/*
 * Estimates the source's delivery rate and weighs whether the line can be ruled out as the cause.
 * The rate comes either from tick durations or from a cumulative byte counter, and is compared
 * with the required rate. Two further checks look at other evidence: a different channel's stream,
 * or an earlier speed verdict. Too little data gives no rate, and sourceBelowR() then answers
 * false.
 */
#include "core/health/stall/ServerDelivery.h"

#include "core/base/Saturating.h"
#include "core/health/netpath/NetKey.h"

#include <cmath>

namespace ondrel {

std::optional<double> ServerDelivery::rateKbps(std::span<const StallTick> ticks, int64_t now) {
    const int64_t from = saturatingSub(now, WINDOW_MS);
    double bytes = 0;
    double ms = 0;
    for (const StallTick& t : ticks) {
        if (t.tMs <= from || t.tMs > now) continue;
        bytes += static_cast<double>(t.bytes);
        ms += static_cast<double>(t.dMs);
    }
    if (ms < MIN_COVERAGE_MS) return std::nullopt;
    // Bits per millisecond equal kbit/s: 2,500,000 bytes over 10,000 ms give 2000.
    return bytes * 8.0 / ms;
}

std::optional<double> ServerDelivery::wallRateKbps(std::span<const ByteSample> samples, int64_t now) {
    const int64_t from = saturatingSub(now, WINDOW_MS);
    const ByteSample* first = nullptr;
    const ByteSample* last = nullptr;
    for (const ByteSample& s : samples) {
        if (s.first < from || s.first > now) continue;
        if (!first) first = &s;
        last = &s;
    }
    // A rate needs two samples, and they must come in time order, since first and last are taken
    // by position.
    if (!first || first == last) return std::nullopt;
    const int64_t span = saturatingSub(last->first, first->first);
    // A counter that went down gives no rate instead of a negative one.
    if (span < MIN_COVERAGE_MS || last->second < first->second) return std::nullopt;
    return static_cast<double>(last->second - first->second) * 8.0 / static_cast<double>(span);
}

std::optional<double> ServerDelivery::deliveryKbps(bool useWallSamples, std::span<const StallTick> ticks,
                                                   std::span<const ByteSample> samples, int64_t now) {
    return useWallSamples ? wallRateKbps(samples, now) : rateKbps(ticks, now);
}

std::optional<double> ServerDelivery::ratio(std::optional<double> a, std::optional<double> b) {
    // Written as !(b > 0) so that NaN is refused along with zero and negatives.
    if (!a || !b || !(*b > 0) || !std::isfinite(*a)) return std::nullopt;
    return *a / *b;
}

bool ServerDelivery::sourceBelowR(std::optional<double> deliveryKbps, std::optional<double> requiredKbps) {
    const auto r = ratio(deliveryKbps, requiredKbps);
    return r && *r < RATIO_SOURCE_BELOW;
}

bool ServerDelivery::witnessLineNormal(const std::optional<Witness>& witness,
                                       std::optional<int64_t> channelId, std::optional<double> requiredKbps,
                                       int64_t now) {
    if (!witness || !channelId || witness->channelId == *channelId) return false;
    // With 5000 kbit/s required the witness must have run at 4000 or more; with no requirement
    // known, its rate isn't tested.
    if (requiredKbps && !(witness->rKbps >= WITNESS_RATE * *requiredKbps)) return false;
    return saturatingSub(now, witness->atEnd) <= WITNESS_FRESH_MS;
}

bool ServerDelivery::verdictLineNormal(const std::optional<VerdictClass>& verdict,
                                       std::optional<double> lineMbps,
                                       const std::optional<std::string>& verdictNetKey,
                                       const std::optional<std::string>& currentNetKey,
                                       std::optional<int64_t> ageMs, std::optional<double> requiredKbps) {
    if (!verdict || !lineMbps || !ageMs || !requiredKbps || !(*requiredKbps > 0)) return false;
    // A verdict from another network says nothing about this one, so both keys must be known and
    // equal.
    if (!verdictNetKey || !currentNetKey || !NetKey::known(*verdictNetKey) ||
        !NetKey::known(*currentNetKey) || *verdictNetKey != *currentNetKey)
        return false;
    if (!verdict->usual || !verdict->ratio || verdict->insufficient) return false;
    if (*ageMs < 0 || *ageMs > VERDICT_FRESH_MS) return false;
    // A requirement of 5000 kbit/s needs a line of at least 6.5 Mbit/s.
    return *lineMbps / LINE_HEADROOM >= *requiredKbps / 1000.0;
}

} // namespace ondrel
