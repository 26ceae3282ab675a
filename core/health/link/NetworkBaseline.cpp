/*
 * Learns a network's usual capacity from samples grouped by day. A sample that falls on another
 * day first closes the open one, reducing it to its 90th percentile. The estimate starts once
 * enough days and samples exist; after that higher samples raise it at once, and only closing a
 * day can lower it.
 */
#include "core/health/link/NetworkBaseline.h"

#include "core/base/Quantile.h"
#include "core/health/link/LinkHealthConst.h"
#include "core/health/speed/SpeedProbeSampler.h"

#include <algorithm>

namespace ondrel {

namespace {

using C = LinkHealthConst;

constexpr int64_t DAY_MS = 86'400'000;

// Rounds down where plain division rounds toward zero: -1 ms is day -1, not day 0.
int64_t dayNumber(int64_t ms) {
    const int64_t day = ms / DAY_MS;
    return ms % DAY_MS < 0 ? day - 1 : day;
}

} // namespace

NetworkBaseline::NetworkBaseline(const Clock& clock)
    : clock_(clock) {}

// A rise covers an eighth of the gap, with the sample capped at twice the estimate: from 100, a
// sample of 300 counts as 200 and gives 112.5.
void NetworkBaseline::addCapacity(double mbps) {
    if (!(mbps > 0)) return;
    const int64_t day = dayNumber(clock_.wallMs());
    // Has to come before curDay_ moves on, because closeDay files the samples under it.
    if (curDay_ >= 0 && day != curDay_) closeDay();
    curDay_ = day;
    curSamples_.push_back(mbps);
    ++totalSamples_;
    if (!b_) {
        if (ready()) b_ = median(allDayP90());
        return;
    }
    // A lower sample does not lower the baseline here; only a closed day does.
    if (*b_ < mbps) b_ = *b_ + (std::min(C::RISE_CAP * *b_, mbps) - *b_) * C::RISE_GAIN;
}

void NetworkBaseline::closeDay() {
    if (curSamples_.empty()) return;
    const double p = p90(curSamples_);
    const auto same =
        std::find_if(dayP90_.begin(), dayP90_.end(), [&](const DayP90& d) { return d.day == curDay_; });
    if (same != dayP90_.end()) {
        same->p = p;
    } else {
        const auto later =
            std::find_if(dayP90_.begin(), dayP90_.end(), [&](const DayP90& d) { return d.day > curDay_; });
        // Keeps the list in day order even if the clock went back, so the trim below drops the
        // oldest day.
        dayP90_.insert(later, {curDay_, p});
    }
    while (dayP90_.size() > static_cast<size_t>(C::FALL_DAYS))
        dayP90_.erase(dayP90_.begin());
    curSamples_.clear();
    // An estimate of 100 and a day at 86 give 100 - 14 / 14 = 99.
    if (b_ && *b_ > p) b_ = *b_ + (p - *b_) / C::FALL_DAYS;
}

std::vector<double> NetworkBaseline::allDayP90() const {
    std::vector<double> all;
    for (const DayP90& d : dayP90_)
        all.push_back(d.p);
    if (!curSamples_.empty()) all.push_back(p90(curSamples_));
    return all;
}

int NetworkBaseline::readyDays() const {
    return static_cast<int>(dayP90_.size()) + (curSamples_.empty() ? 0 : 1);
}

bool NetworkBaseline::ready() const {
    return readyDays() >= C::READY_DAYS && totalSamples_ >= C::READY_SAMPLES;
}

double NetworkBaseline::p90(std::vector<double> values) {
    return SpeedProbeSampler::p90(std::move(values));
}

double NetworkBaseline::median(const std::vector<double>& values) {
    return Quantile::type7(values, 0.5);
}

} // namespace ondrel
