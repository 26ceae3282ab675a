/*
 * Samples the running stream for the link text, the stall count, the quality level and the bars
 * pill. sampleLinkRate reads the engine's figures once and passes the same reading to the quality,
 * k100Tick and fit steps. The quality step limits itself to once a second and feeds its level to
 * barsHold_, from which refreshBarsPill decides whether the pill shows. That decision is also made
 * again when a lock or panel flag changes, and by a timer it sets for itself.
 */
#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/program/L10n.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/live/LiveSession.h"

#include <algorithm>

namespace ondrel {
namespace {

constexpr int64_t kQualityStepMs = 1000;
// Without a buffer reading: none while buffering, a healthy guess otherwise.
constexpr double kAssumedBufferS = 1.5;

// Idle counts too, so a stopped engine clears the link values like a new opening.
bool opening(PlaybackState::Kind state) {
    return state == PlaybackState::Kind::idle || state == PlaybackState::Kind::opening;
}

} // namespace

// The callbacks hold a plain pointer to the session, so the returned subscriptions must not
// outlive it.
std::vector<Published<bool>::Subscription> LiveSession::watchPillInputs() {
    std::vector<Published<bool>::Subscription> inputs;
    for (Published<bool>* flag : {&locked, &archivePanel, &recentPanel, &subsPanel})
        inputs.push_back(flag->subscribe([this](const bool&) { refreshBarsPill(); }));
    return inputs;
}

void LiveSession::sampleLinkRate() {
    if (opening(engine.state().kind())) {
        linkRate_.reset();
        if (linkText()) linkText.set(std::nullopt);
        if (linkStalls() != 0) linkStalls.set(0);
    }
    const StreamInfo info = engine.streamInfo();
    // The clock goes in as seconds, 2500 ms as 2.5. Text and stall count are renewed only when
    // feed answers true.
    if (linkRate_.feed(info.readBytes, static_cast<double>(now()) / 1000)) {
        const std::optional<std::string> text = linkRateText_(linkRate_.mbit(), L10n::code());
        if (text != linkText()) linkText.set(text);
        if (info.stalls != linkStalls()) linkStalls.set(static_cast<int>(info.stalls));
    }
    sampleQuality(info);
    k100Tick(info);
    fitTick(info);
}

void LiveSession::sampleQuality(const StreamInfo& info) {
    const int64_t nowMs = now();
    if (nowMs - qualityAt_ < kQualityStepMs) return;
    qualityAt_ = nowMs;
    const PlaybackState::Kind state = engine.state().kind();
    if (opening(state)) {
        // Noted once per opening phase: the warm start of the pill's hold.
        if (!barsWarmArmed_) {
            barsWarmArmed_ = true;
            barsHold_.onChannelStart(nowMs);
        }
        streamQuality_.reset();
        qualityWasPlaying_ = false;
        // Minus one means no earlier sample, so the first one after an opening cannot count as
        // frozen.
        qualityPics_ = -1;
        qualityAudio_ = -1;
        if (quality().level != QualityLevel::neutral)
            quality.set(QualityResult{QualityLevel::neutral, StreamQuality::hex(QualityLevel::neutral)});
        return;
    }
    const bool buffering = state == PlaybackState::Kind::buffering;
    if (buffering) {
        // Only the change from playing to buffering is a stall: five buffering samples in a row
        // count once, and buffering before the first playing sample not at all.
        if (qualityWasPlaying_) {
            qualityWasPlaying_ = false;
            linkHealth_.onStall();
        }
    } else if (state == PlaybackState::Kind::playing) {
        qualityWasPlaying_ = true;
    }
    const double bufferS = info.bufferAhead.value_or(buffering ? 0.0 : kAssumedBufferS);
    // No new picture for a second while the sound goes on.
    const bool videoFrozen = state == PlaybackState::Kind::playing &&
                             info.video != StreamInfo::notDescribed && qualityPics_ >= 0 &&
                             info.displayedPictures == qualityPics_ &&
                             qualityAudio_ < info.playedAudioBuffers;
    // Stored after the comparison above. With 250 pictures in both samples and the sound going
    // from 900 to 940 buffers, the picture counts as frozen.
    qualityPics_ = info.displayedPictures;
    qualityAudio_ = info.playedAudioBuffers;
    const QualityResult result = streamQuality_.onSecond(engine.firstFrame(), bufferS, info.readBytes,
                                                         buffering, linkHealth_.stalls10min(), videoFrozen);
    if (result != quality()) quality.set(result);
    // Lets the next opening phase be noted again.
    barsWarmArmed_ = false;
    StallSettings::Defaults settings(services_.prefs);
    const bool barsOn = StallSettings::get(settings, StallSettings::Id::BARS);
    // With the bars switched off the hold is given no level.
    barsHold_.onLevel(barsOn ? std::optional<int>(bars(result.level)) : std::nullopt, nowMs);
    refreshBarsPill();
}

void LiveSession::fitTick(const StreamInfo& info) {
    const std::pair<double, double> size{info.videoW, info.videoH};
    // Only a changed picture size goes on, and drops what was tracked at the former size.
    if (size == fitVideo_) return;
    fitVideo_ = size;
    barTracker_.reset();
    barBlack_ = 0;
}

// Reads all its inputs anew, so it may be called from a sample, a flag or the timer in any order.
void LiveSession::refreshBarsPill() {
    barsHold_.enabled = mode() == Mode::live;
    StallSettings::Defaults settings(services_.prefs);
    barsHold_.holdAfterOsd = StallSettings::get(settings, StallSettings::Id::BARS_HOLD);
    barsHold_.suppressed = archivePanel() || recentPanel() || subsPanel() || locked();
    const int64_t nowMs = now();
    // The pill is either shown or not: an alpha below 1 counts as hidden.
    const bool shown = barsHold_.pillAlpha(nowMs) >= 1;
    if (shown != barsPill()) barsPill.set(shown);
    // Dropped first, so at most one refresh is waiting, and none while the pill is hidden.
    barsPillTask_.reset();
    if (!shown) return;
    // The wait is at least 1 ms, so a change due now still goes through the timer.
    if (const std::optional<int64_t> wait = barsHold_.nextChangeIn(nowMs))
        barsPillTask_ = services_.timers.once(std::chrono::milliseconds(std::max<int64_t>(*wait, 1)),
                                              weakly([](LiveSession& self) { self.refreshBarsPill(); }));
}

} // namespace ondrel
