/*
 * Holds the part of the live session that watches for a still picture and leaves the source
 * showing it. k100Tick runs at most once a second and hands the engine's counters to k100Step,
 * which serves the main watch, else the copy watch, else the learning of the usual byte rate. A
 * verdict closes its watch and goes to onMainStatic or onWrongCopy, which either reopen the same
 * source or mark suspects and open another through the session's own methods. The k100 fields are
 * shared by both watches, so starting one clears them.
 */
#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/program/Kanit.h"
#include "core/session/live/LiveSession.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <syslog.h>

namespace ondrel {
namespace {

constexpr int64_t kStepMs = 1000;
// Progress older than this is a pause.
constexpr int64_t kProgressFreshMs = 1000;
// Passed to MainStaticWatch together with the next two, in this order, on each start.
constexpr int64_t kAfterMotionMs = 30000;
constexpr int64_t kFromStartMs = 20000;
constexpr int64_t kNeedMotionMs = 5000;
// With a tenth for the new reading, one odd second moves the average little: 3000 and then 6000
// give 3300.
constexpr double kReferenceWeight = 0.1;
// Compared with "at most", so 1999 ms is still too early and 2000 ms passes.
constexpr int64_t kLumaProbeGapMs = 1999;
// The engine the luminance line names, and the platform it plays on.
constexpr const char* kEngineName = "vlc";
constexpr const char* kPlatformLabel = "linux-vlc";

// The lambda runs once, on the first call, and its result stays for the whole process, unset
// included.
std::optional<std::string> processLumaProbe() {
    static const std::optional<std::string> value = []() -> std::optional<std::string> {
        const char* text = std::getenv("LUMA_PROBE");
        if (!text) return std::nullopt;
        return std::string(text);
    }();
    return value;
}

} // namespace

// Replaces any main watch still there. A copy watch left running waits meanwhile, since k100Step
// looks at the main watch first.
void LiveSession::startMainWatch(const std::string& url) {
    mainWatch_.emplace(kAfterMotionMs, kFromStartMs, kNeedMotionMs);
    mainWatch_->start(now());
    mainWatchUrl_ = url;
    k100PrevFrames_ = -1;
    k100PrevBytes_ = -1;
    k100Luma_.reset();
    k100Diff_.reset();
}

// Clears the shared samples before the detector starts, so its first comparison cannot involve the
// former source. The reference rate is the one learned between watches and may be empty.
void LiveSession::startCopyWatch(const std::string& url) {
    copyWatchUrl_ = url;
    k100PrevFrames_ = -1;
    k100PrevBytes_ = -1;
    k100Luma_.reset();
    k100Diff_.reset();
    copyDetector_.start(now(), refKbpsEma_);
}

// Can be called with no watch running. The address goes with the watch, and k100Step treats a
// watch without an address as ended.
void LiveSession::stopMainWatch() {
    if (mainWatch_) mainWatch_->stop();
    mainWatch_.reset();
    mainWatchUrl_.reset();
}

// Copies the channel's id, so the caller's channel may go away before the function is used. A mark
// in either store is enough.
std::function<bool(const Channel&)> LiveSession::suspectFor(const Channel& channel) {
    // Asked at once by the copy rules; it does not outlive the session.
    return [this, scope = channel.id](const Channel& c) {
        return suspects_.isSuspect(scope, c.streamUrl) || mainSuspects_.isSuspect(scope, c.streamUrl);
    };
}

void LiveSession::k100Tick(const StreamInfo& info) {
    const int64_t nowMs = now();
    // The time is stored only when a step runs, so ticks that come too early do not push the next
    // step back.
    if (nowMs - k100At_ < kStepMs) return;
    k100At_ = nowMs;
    // All four must hold: live mode, a playing engine, a known picture width and progress less
    // than a second old. Sound without a picture is therefore not judged as frozen.
    const bool progressing = mode() == Mode::live && engine.state().kind() == PlaybackState::Kind::playing &&
                             info.videoW > 0 &&
                             services_.clock.uptimeMs() - lastProgressMono_ < kProgressFreshMs;
    k100Step(nowMs, progressing, info);
    // After the step, also one that moved to another source: a pause leaves nothing to compare.
    k100PrevFrames_ = progressing ? info.displayedPictures : -1;
    k100PrevBytes_ = progressing ? info.readBytes : -1;
}

void LiveSession::k100Step(int64_t nowMs, bool progressing, const StreamInfo& info) {
    // Needs both counters from the step before; after a pause they are -1, so the first step back
    // only collects new ones.
    const bool bytesKnown = k100PrevFrames_ >= 0 && k100PrevBytes_ >= 0;
    // A counter that went back (a new open) counts as one picture.
    const int64_t pictures =
        info.displayedPictures >= k100PrevFrames_ ? info.displayedPictures - k100PrevFrames_ : 1;
    // 250000 bytes since the last step give 2000 kbit. This passes for a rate per second because
    // of the one-second pace; a late step is not scaled down.
    const double rateKbps = static_cast<double>(info.readBytes - k100PrevBytes_) * 8 / 1000;

    if (mainWatch_) {
        // Compared with the address now playing, so a switch made anywhere else in the session
        // ends the watch at the next step.
        if (!mainWatch_->active() || !mainWatchUrl_ || currentRaw_ != *mainWatchUrl_ ||
            mode() == Mode::archive) {
            stopMainWatch();
            return;
        }
        if (!progressing) return;
        if (bytesKnown) {
            // The luminance difference is the one stored by an earlier takeLuma; the sample of
            // this step is taken further down, after the decision.
            const MainStaticWatch::Decision decision =
                mainWatch_->onSecond(nowMs, pictures, rateKbps, k100Diff_);
            if (decision != MainStaticWatch::Decision::watching) {
                // The address has to be saved before stopMainWatch clears it. Stopping comes first
                // because onMainStatic can open a source, and a watch begun there must survive.
                const std::string url = *mainWatchUrl_;
                stopMainWatch();
                onMainStatic(url, decision);
                return;
            }
        }
        if (mainWatch_->wantsDiff()) {
            takeLuma();
        } else {
            // Forgetting the picture when no difference is wanted makes the next request begin
            // with a fresh sample.
            k100Luma_.reset();
            k100Diff_.reset();
        }
        return;
    }

    if (copyWatchUrl_) {
        // Checked before the pause test, so a copy watch whose source was left ends even while
        // nothing progresses.
        if (currentRaw_ != *copyWatchUrl_ || mode() == Mode::archive) {
            copyWatchUrl_.reset();
            copyDetector_.stop();
            return;
        }
        if (!progressing) return;
        if (bytesKnown) {
            const StaticPictureDetector::Verdict verdict =
                copyDetector_.onSecond(nowMs, pictures, rateKbps, k100Diff_);
            if (verdict != StaticPictureDetector::Verdict::watching) {
                const std::string url = *copyWatchUrl_;
                copyWatchUrl_.reset();
                copyDetector_.stop();
                // A verdict that clears the copy ends the watch as well, but playback goes on
                // untouched.
                if (verdict == StaticPictureDetector::Verdict::staticPicture) onWrongCopy(url);
                return;
            }
        }
        if (copyDetector_.active()) takeLuma();
        return;
    }

    // No watch: the channel's usual rate is learned for the next copy watch.
    if (!progressing || !bytesKnown || pictures < 1) return;
    // A first reading of zero is not taken, as an average begun there would stay far too low for
    // long.
    if (!refKbpsEma_) {
        if (rateKbps > 0) refKbpsEma_ = rateKbps;
    } else {
        refKbpsEma_ = (1 - kReferenceWeight) * *refKbpsEma_ + kReferenceWeight * rateKbps;
    }
}

// The difference needs the old sample, so the new one is stored last. If the engine gives none,
// the stored sample becomes empty too.
void LiveSession::takeLuma() {
    std::optional<std::vector<uint8_t>> snapshot = engine.sampleLuma(kLumaWidth, kLumaHeight);
    k100Diff_ = StaticPictureDetector::lumaDiffPct(k100Luma_, snapshot);
    k100Luma_ = std::move(snapshot);
}

std::optional<Channel> LiveSession::nextDuplicate(const std::string& frozenUrl) {
    const Channel current = channel();
    std::vector<Channel> duplicates = parts_.families->duplicates(current);
    const auto distance = [&](const Channel& c) {
        return c.num > current.num ? c.num - current.num : current.num - c.num;
    };
    // Sorted by distance in channel number, with ties left in the families' order, so the same
    // list leads to the same choice.
    std::stable_sort(duplicates.begin(), duplicates.end(),
                     [&](const Channel& a, const Channel& b) { return distance(a) < distance(b); });
    // The first match wins: not the frozen address, not tried by the failover and without a mark
    // in either suspect store for the tuned channel.
    for (const Channel& c : duplicates)
        if (c.streamUrl != frozenUrl && !parts_.failover->tried(c.streamUrl) &&
            !suspects_.isSuspect(current.id, c.streamUrl) &&
            !mainSuspects_.isSuspect(current.id, c.streamUrl))
            return c;
    return std::nullopt;
}

void LiveSession::onMainStatic(const std::string& url, MainStaticWatch::Decision decision) {
    if (!autoCopy()) {
        // Automatic copies are off: the frozen source reconnects instead.
        reopenLive(false, false);
        return;
    }
    // A copy taken before anything is opened, so the marks below go to the channel that froze.
    const Channel current = channel();
    std::optional<Channel> next;
    // The first family alternative is preferred. A duplicate is sought only after afterMotion;
    // with any other decision and no family, playback stays where it is.
    const std::vector<Channel> alternatives = parts_.families->familyAlts(current);
    const bool fromFamily = !alternatives.empty();
    if (fromFamily) {
        next = alternatives.front();
    } else if (decision == MainStaticWatch::Decision::afterMotion) {
        next = nextDuplicate(url);
    }
    if (!next) {
        Kanit::log("OndrelPlayer K-100 asıl kaynak: kardeş/kopya yok");
        return;
    }
    // A move to a duplicate marks nothing here; the marks are made only when the move leaves the
    // channel for its family.
    if (fromFamily) {
        // The whole channel is frozen at its source: each copy is suspect for its own channel.
        mainSuspects_.mark(current.id, current.streamUrl);
        for (const Channel& duplicate : parts_.families->duplicates(current))
            mainSuspects_.mark(duplicate.id, duplicate.streamUrl);
        // Covers the case where the playing address is not the channel's own one; if it is, the
        // same pair is marked twice.
        mainSuspects_.mark(current.id, url);
    }
    Kanit::log("OndrelPlayer K-100 asıl kaynak → " + trace::clipped(next->name));
    // The failover learns the new address before the opening starts, as in onWrongCopy.
    parts_.failover->seed(next->streamUrl);
    open(*next, false, false);
}

void LiveSession::onWrongCopy(const std::string& url) {
    Kanit::log("OndrelPlayer K-100: kopya durağan → şüpheli");
    const Channel current = channel();
    // Both this mark and the forget below come before the search, because nextDuplicate reads the
    // suspect store and the failover.
    suspects_.mark(current.id, url);
    parts_.failover->forget(current.id);
    if (!autoCopy()) {
        // Automatic copies are off: the copy reconnects instead of giving way.
        reopenLive(false, false);
        return;
    }
    if (const std::optional<Channel> next = nextDuplicate(url)) {
        parts_.failover->seed(next->streamUrl);
        open(*next, false, false);
        return;
    }
    parts_.failover->seed(current.streamUrl);
    // Set before the source opens, so the session names the tuned channel as the source and no
    // longer the copy.
    sourceChId.set(current.id);
    openSource(current.streamUrl);
}

void LiveSession::lumaProbeLog() {
    const std::optional<std::string> value = services_.lumaProbe ? services_.lumaProbe() : processLumaProbe();
    // The comparison also fails for an unset value, so no sample is taken from the engine unless
    // the probe is on.
    if (value != "1") return;
    const int64_t uptime = services_.clock.uptimeMs();
    if (uptime - lumaProbeAt_ <= kLumaProbeGapMs) return;
    lumaProbeAt_ = uptime;
    const std::optional<std::vector<uint8_t>> snapshot = engine.sampleLuma(kLumaWidth, kLumaHeight);
    std::string samples = "nil";
    // -1 stands for not measured. It stays in both numbers without a snapshot, and in the mean
    // when the snapshot is empty.
    int mean = -1;
    int kinds = -1;
    if (snapshot) {
        samples = std::to_string(snapshot->size());
        if (!snapshot->empty()) {
            uint64_t sum = 0;
            for (const uint8_t level : *snapshot)
                sum += level;
            // Whole-number division drops the fraction: levels 10 and 11 give a mean of 10.
            mean = static_cast<int>(sum / snapshot->size());
        }
        kinds = static_cast<int>(std::set<uint8_t>(snapshot->begin(), snapshot->end()).size());
    }
    char line[256];
    // snprintf cuts the text to the buffer and ends it with a null character, so a longer line is
    // shortened, not written past the end.
    std::snprintf(line, sizeof line,
                  "OndrelPlayer LUMA: motor=%s %s örnek=%s ort=%d çeşit=%d | çizim ort=%d çeşit=%d",
                  kEngineName, kPlatformLabel, samples.c_str(), mean, kinds, -1, -1);
    if (services_.systemLog) {
        services_.systemLog(line);
    } else {
        // The fixed "%s" keeps the text from being read as a format.
        syslog(LOG_USER | LOG_INFO, "%s", line);
    }
}

} // namespace ondrel
