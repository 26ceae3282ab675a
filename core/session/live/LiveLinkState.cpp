/*
 * Turns snapshots of the engine into the published state of a live link: rate text, stall count,
 * quality level and whether the signal-bars pill shows. sampleRate takes the snapshot and hands it
 * back, so that sampleQuality and fitTick can work on the same readings. sampleQuality passes its
 * level to barsHold_, and refreshBarsPill publishes the pill from that hold, run by a quality
 * sample, by a change of the lock or a panel, or by its own timer. While the engine is idle or
 * opening, the old link's readings are cleared.
 */
#include "core/session/live/LiveLinkState.h"

#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/program/L10n.h"
#include "core/reports/connection/StallSettings.h"

#include <algorithm>

namespace ondrel {
namespace {

constexpr int64_t kQualityStepMs = 1000;
// Without a buffer reading: none while buffering, a healthy guess otherwise.
constexpr double kAssumedBufferS = 1.5;

bool opening(PlaybackState::Kind state) {
    return state == PlaybackState::Kind::idle || state == PlaybackState::Kind::opening;
}

} // namespace

LiveLinkState::LiveLinkState(Session session)
    : session_(std::move(session))
    , streamQuality_(session_.clock)
    , linkHealth_(session_.clock) {}

// Formats a zero rate and drops the text; the call matters only for what the formatter sets up on
// the way.
void LiveLinkState::warmText(const std::string& language) {
    linkRateText_(0.0, language);
}

void LiveLinkState::onOpen(int64_t nowMs) {
    barTracker_.reset();
    barBlack_ = 0;
    barsAt_ = nowMs;
}

void LiveLinkState::onOsdShown(int64_t nowMs) {
    barsHold_.onOsdShown(nowMs);
}

void LiveLinkState::onOsdHidden() {
    barsHold_.onOsdHidden();
}

// Runs as the initializer of pillInputs_, the last field declared, so the hold, the timer handle
// and the session that refreshBarsPill uses are built before a callback can reach them. The
// callbacks capture this, so the object must stay where it is.
std::vector<Published<bool>::Subscription> LiveLinkState::watchPillInputs() {
    std::vector<Published<bool>::Subscription> inputs;
    for (Published<bool>* flag :
         {&session_.locked, &session_.archivePanel, &session_.recentPanel, &session_.subsPanel})
        inputs.push_back(flag->subscribe([this](const bool&) { refreshBarsPill(); }));
    return inputs;
}

StreamInfo LiveLinkState::sampleRate() {
    if (opening(session_.engine.state().kind())) {
        linkRate_.reset();
        if (session_.linkText()) session_.linkText.set(std::nullopt);
        if (session_.linkStalls() != 0) session_.linkStalls.set(0);
    }
    const StreamInfo info = session_.engine.streamInfo();
    // The clock's milliseconds go in as seconds, 1500 becoming 1.5. Text and stall count are
    // published only when feed returns true, so a new stall can wait for the next accepted
    // reading.
    if (linkRate_.feed(info.readBytes, static_cast<double>(session_.clock.wallMs()) / 1000)) {
        const std::optional<std::string> text = linkRateText_(linkRate_.mbit(), L10n::code());
        if (text != session_.linkText()) session_.linkText.set(text);
        if (info.stalls != session_.linkStalls()) session_.linkStalls.set(static_cast<int>(info.stalls));
    }
    return info;
}

void LiveLinkState::sampleQuality(const StreamInfo& info) {
    const int64_t nowMs = session_.clock.wallMs();
    // A tick after 400 ms is dropped and one after 1000 ms passes, which makes the counter
    // comparisons below span at least a second.
    if (nowMs - qualityAt_ < kQualityStepMs) return;
    qualityAt_ = nowMs;
    const PlaybackState::Kind state = session_.engine.state().kind();
    if (opening(state)) {
        // Noted once per opening phase: the warm start of the pill's hold.
        if (!barsWarmArmed_) {
            barsWarmArmed_ = true;
            barsHold_.onChannelStart(nowMs);
        }
        streamQuality_.reset();
        // Buffering that follows an opening is the normal start, so it must not find a playing
        // state before it and count as a stall.
        qualityWasPlaying_ = false;
        // -1 means no earlier sample; the frozen-picture test needs a count of 0 or more and so
        // skips the first sample after an opening.
        qualityPics_ = -1;
        qualityAudio_ = -1;
        if (session_.quality().level != QualityLevel::neutral)
            session_.quality.set(
                QualityResult{QualityLevel::neutral, StreamQuality::hex(QualityLevel::neutral)});
        return;
    }
    const bool buffering = state == PlaybackState::Kind::buffering;
    if (buffering) {
        // Only the step from playing to buffering counts: three samples of buffering in a row make
        // one stall.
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
    // Stored after the comparison above, or each sample would be compared with itself. Pictures
    // staying at 250 while audio buffers go from 400 to 430 count as frozen.
    qualityPics_ = info.displayedPictures;
    qualityAudio_ = info.playedAudioBuffers;
    const QualityResult result =
        streamQuality_.onSecond(session_.engine.firstFrame(), bufferS, info.readBytes, buffering,
                                linkHealth_.stalls10min(), videoFrozen);
    if (result != session_.quality()) session_.quality.set(result);
    // The opening phase is over, so the next one may start the hold again.
    barsWarmArmed_ = false;
    StallSettings::Defaults settings(session_.prefs);
    const bool barsOn = StallSettings::get(settings, StallSettings::Id::BARS);
    // With the bars switched off the hold gets no level instead of a low one.
    barsHold_.onLevel(barsOn ? std::optional<int>(bars(result.level)) : std::nullopt, nowMs);
    refreshBarsPill();
}

void LiveLinkState::fitTick(const StreamInfo& info) {
    const std::pair<double, double> size{info.videoW, info.videoH};
    // The size is compared exactly, so the tracking restarts once per change and not on each tick.
    if (size == fitVideo_) return;
    fitVideo_ = size;
    barTracker_.reset();
    barBlack_ = 0;
}

// Gives the hold its current inputs before asking it, as pillAlpha and nextChangeIn answer from
// them.
void LiveLinkState::refreshBarsPill() {
    barsHold_.enabled = session_.live();
    StallSettings::Defaults settings(session_.prefs);
    barsHold_.holdAfterOsd = StallSettings::get(settings, StallSettings::Id::BARS_HOLD);
    barsHold_.suppressed =
        session_.archivePanel() || session_.recentPanel() || session_.subsPanel() || session_.locked();
    const int64_t nowMs = session_.clock.wallMs();
    // The pill is either on or off here: an alpha of 0.6 is published as hidden.
    const bool shown = barsHold_.pillAlpha(nowMs) >= 1;
    if (shown != session_.barsPill()) session_.barsPill.set(shown);
    // Drops the earlier wake-up before a new one is set, so one handle at most is kept however
    // often this runs.
    barsPillTask_.reset();
    if (!shown) return;
    // A wait of 0 or less becomes 1 ms, so the refresh runs from the timer and not in a tight
    // loop.
    if (const std::optional<int64_t> wait = barsHold_.nextChangeIn(nowMs))
        barsPillTask_ = session_.timers.once(std::chrono::milliseconds(std::max<int64_t>(*wait, 1)),
                                             [this] { refreshBarsPill(); });
}

} // namespace ondrel
