#pragma once

#include "core/health/picture/StaticPictureDetector.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

// Watches a channel's main source without a time limit and tells whether it went still right
// from the start or after having shown motion. The reference rate of its detector follows the
// moving parts of the stream. Times are the caller's wall-clock milliseconds.
class MainStaticWatch {
public:
    enum class Decision { watching, afterMotion, fromStart };

    // Where main sources found frozen are remembered, and for how long (6 hours).
    static constexpr std::string_view SUSPECT_KEY = "k100_main_suspects";
    static constexpr int64_t SUSPECT_TTL_MS = 21'600'000;

    // Far beyond any watch, so the detector itself never ends one.
    static constexpr int64_t ENDLESS_MS = 0x1FFF'FFFF'FFFF'FFFF;
    static constexpr double DIFF_STATIC_PCT = 0.4;
    static constexpr double ABS_LOW_KBPS = 300.0;
    static constexpr double REL_LOW = 0.35;
    static constexpr int64_t RATE_WINDOW_MS = 15'000;
    static constexpr double REF_WEIGHT = 0.1;

    MainStaticWatch(int64_t afterMotionMs, int64_t fromStartMs, int64_t needMotionMs);

    // The session makes a new watch for every tune, so start does not undo a finished watch.
    void start(int64_t startMs);
    void stop();
    bool active() const { return !finished_ && detector_.active(); }
    // Snapshots are worth taking only while the averaged rate is known and low.
    bool wantsDiff() const { return active() && detector_.lowRate(); }
    bool hadMotion() const { return motionMs_ >= needMotionMs_; }

    Decision onSecond(int64_t nowMs, int64_t pictures, double rateKbps, std::optional<double> diffPct);

    int64_t motionMs() const { return motionMs_; }
    std::optional<double> refEma() const { return refEma_; }
    const StaticPictureDetector& detector() const { return detector_; }

private:
    int64_t afterMotionMs_;
    int64_t fromStartMs_;
    int64_t needMotionMs_;
    StaticPictureDetector detector_;
    int64_t motionMs_ = 0;
    int64_t lastAt_ = -1;
    std::optional<double> refEma_;
    bool finished_ = false;
};

} // namespace ondrel
