#pragma once

#include "core/engine/BarDetector.h"
#include "core/engine/BarType.h"
#include "core/engine/FitMath.h"

#include <optional>

namespace ondrel {

// Steadies the black-bar findings of one playback: a new content rectangle is accepted only
// after two agreeing samples in a row. One owner thread, no lock.
class BarTracker {
public:
    // Two rectangles within this of each other, edge by edge, are the same.
    static constexpr float kSameTolerance = 0.02f;

    // A sample that cannot tell changes nothing. True when the accepted rectangle changed.
    bool feed(const BarDetector::Sample& sample);
    bool feed(const std::optional<FitMath::Bars>& bars);

    // Absent: no bars.
    const std::optional<FitMath::Bars>& applied() const { return applied_; }
    bool settled() const { return settled_; }
    BarType type() const { return barTypeOf(applied_); }
    bool isPending() const { return hasPending_; }
    void reset();

private:
    static bool same(const std::optional<FitMath::Bars>& a, const std::optional<FitMath::Bars>& b);

    std::optional<FitMath::Bars> applied_;
    // A candidate seen once; it may itself be "no bars", hence the flag.
    std::optional<FitMath::Bars> pending_;
    bool hasPending_ = false;
    bool settled_ = false;
    int agree_ = 0;
};

} // namespace ondrel
