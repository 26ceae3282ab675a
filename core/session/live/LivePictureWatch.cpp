/*
 * Compares the engine's picture and byte counters from one step to the next to find a live source
 * whose picture stands still, and then moves playback elsewhere. tick limits the pace and keeps
 * the counters, and step feeds either the main watch, which goes first, or the copy watch. With
 * neither running, step averages the byte rate that startCopy later gives its detector. A verdict
 * ends its watch before onMainStatic or onWrongCopy reconnects or picks another source. Both
 * watches share one set of counters and luminance samples, so each start clears them.
 */
#include "core/session/live/LivePictureWatch.h"

#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/prefs/DefaultsKv.h"
#include "core/program/Kanit.h"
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
// These three values go to MainStaticWatch in this order whenever startMain builds a watch.
constexpr int64_t kAfterMotionMs = 30000;
constexpr int64_t kFromStartMs = 20000;
constexpr int64_t kNeedMotionMs = 5000;
constexpr double kReferenceWeight = 0.1;
// The test against it is "at most", so the earliest next line comes 2000 ms after the last.
constexpr int64_t kLumaProbeGapMs = 1999;
// The engine the luminance line names, and the platform it plays on.
constexpr const char* kEngineName = "vlc";
constexpr const char* kPlatformLabel = "linux-vlc";

// The environment is read at the first call and kept for the life of the process; a later change
// of the variable has no effect.
std::optional<std::string> processLumaProbe() {
    static const std::optional<std::string> value = []() -> std::optional<std::string> {
        const char* text = std::getenv("LUMA_PROBE");
        if (!text) return std::nullopt;
        return std::string(text);
    }();
    return value;
}

} // namespace

// Both stores write to the same preferences but under their own keys and with their own lifetimes,
// so a copy's mark and a main source's mark stay apart. The scope is copied for the first and
// moved into the second, which relies on suspects_ being declared before mainSuspects_.
LivePictureWatch::LivePictureWatch(Session session, Preferences& prefs, SuspectCopies::ScopeForm scope)
    : session_(std::move(session))
    , suspects_(std::make_shared<DefaultsKv>(prefs), session_.clock, SuspectCopies::COPIES_TTL_MS,
                std::string(SuspectCopies::COPIES_KEY), scope)
    , mainSuspects_(std::make_shared<DefaultsKv>(prefs), session_.clock, MainStaticWatch::SUSPECT_TTL_MS,
                    std::string(MainStaticWatch::SUSPECT_KEY), std::move(scope)) {}

// A new watch must not compare its source with the previous one: -1 makes the next step skip the
// rate, and without luma_ there is no old picture to measure against.
void LivePictureWatch::forgetSamples() {
    prevFrames_ = -1;
    prevBytes_ = -1;
    luma_.reset();
    diff_.reset();
}

void LivePictureWatch::startMain(const std::string& url) {
    mainWatch_.emplace(kAfterMotionMs, kFromStartMs, kNeedMotionMs);
    mainWatch_->start(session_.clock.wallMs());
    mainWatchUrl_ = url;
    forgetSamples();
}

// The learned rate may still be empty, when no watch-free step has seen a positive rate yet; the
// detector is then started without a reference.
void LivePictureWatch::startCopy(const std::string& url) {
    copyWatchUrl_ = url;
    forgetSamples();
    copyDetector_.start(session_.clock.wallMs(), refKbpsEma_);
}

void LivePictureWatch::stopMain() {
    if (mainWatch_) mainWatch_->stop();
    mainWatch_.reset();
    mainWatchUrl_.reset();
}

void LivePictureWatch::stopAll() {
    copyWatchUrl_.reset();
    copyDetector_.stop();
    stopMain();
}

// One answer from two stores: a stream marked either as a wrong copy or as a frozen main source
// counts as suspect for this channel. The channel's id is copied, while the stores are reached
// through this.
std::function<bool(const Channel&)> LivePictureWatch::suspectFor(const Channel& channel) {
    // Asked at once by the copy rules; it does not outlive the watch.
    return [this, scope = channel.id](const Channel& c) {
        return suspects_.isSuspect(scope, c.streamUrl) || mainSuspects_.isSuspect(scope, c.streamUrl);
    };
}

void LivePictureWatch::tick(const StreamInfo& info) {
    const int64_t nowMs = session_.clock.wallMs();
    if (nowMs - at_ < kStepMs) return;
    at_ = nowMs;
    // The pace follows wall time, but the age of the progress is measured on uptime, the clock
    // lastProgressMs is given in. A difference of 999 ms is fresh, 1000 ms is a pause.
    const bool progressing = session_.playingLive(info) &&
                             session_.clock.uptimeMs() - session_.lastProgressMs() < kProgressFreshMs;
    step(nowMs, progressing, info);
    // After the step, also one that moved to another source: a pause leaves nothing to compare.
    prevFrames_ = progressing ? info.displayedPictures : -1;
    prevBytes_ = progressing ? info.readBytes : -1;
}

void LivePictureWatch::step(int64_t nowMs, bool progressing, const StreamInfo& info) {
    // False on the first step after a start or a pause. The differences below then mix in -1 and
    // mean nothing, so each user of them checks this flag first.
    const bool bytesKnown = prevFrames_ >= 0 && prevBytes_ >= 0;
    // A counter that went back (a new open) counts as one picture.
    const int64_t pictures = info.displayedPictures >= prevFrames_ ? info.displayedPictures - prevFrames_ : 1;
    // Bytes since the last step as kilobits: 500000 bytes give 4000. The sum is not divided by the
    // time passed, so it reads as kbit/s because steps are about a second apart.
    const double rateKbps = static_cast<double>(info.readBytes - prevBytes_) * 8 / 1000;

    if (mainWatch_) {
        // The watch belongs to one address. As soon as another source or a catch-up programme
        // plays, it ends without a verdict.
        if (!mainWatch_->active() || !mainWatchUrl_ || session_.playingRaw() != *mainWatchUrl_ ||
            session_.archive()) {
            stopMain();
            return;
        }
        // A pause keeps the watch but feeds it nothing, so a picture standing still for that
        // reason is not judged.
        if (!progressing) return;
        if (bytesKnown) {
            // diff_ was taken at the end of an earlier step, so the luminance evidence is a step
            // older than the counters passed with it.
            const MainStaticWatch::Decision decision = mainWatch_->onSecond(nowMs, pictures, rateKbps, diff_);
            if (decision != MainStaticWatch::Decision::watching) {
                // Copied first because stopMain clears the field. The watch is stopped before the
                // verdict is acted on, so that one started during the move is not ended by it.
                const std::string url = *mainWatchUrl_;
                stopMain();
                onMainStatic(url, decision);
                return;
            }
        }
        if (mainWatch_->wantsDiff()) {
            takeLuma();
        } else {
            // Samples no longer wanted are dropped, so that a later comparison does not reach back
            // to a picture from before the gap.
            luma_.reset();
            diff_.reset();
        }
        return;
    }

    if (copyWatchUrl_) {
        if (session_.playingRaw() != *copyWatchUrl_ || session_.archive()) {
            copyWatchUrl_.reset();
            copyDetector_.stop();
            return;
        }
        if (!progressing) return;
        if (bytesKnown) {
            const StaticPictureDetector::Verdict verdict =
                copyDetector_.onSecond(nowMs, pictures, rateKbps, diff_);
            if (verdict != StaticPictureDetector::Verdict::watching) {
                const std::string url = *copyWatchUrl_;
                copyWatchUrl_.reset();
                copyDetector_.stop();
                // Any other final verdict just ends the watch and leaves the copy playing.
                if (verdict == StaticPictureDetector::Verdict::staticPicture) onWrongCopy(url);
                return;
            }
        }
        if (copyDetector_.active()) takeLuma();
        return;
    }

    // No watch: the channel's usual rate is learned for the next copy watch.
    if (!progressing || !bytesKnown || pictures < 1) return;
    // The first positive reading becomes the average as it is; starting from zero would take many
    // steps to climb to the real rate.
    if (!refKbpsEma_) {
        if (rateKbps > 0) refKbpsEma_ = rateKbps;
    } else {
        refKbpsEma_ = (1 - kReferenceWeight) * *refKbpsEma_ + kReferenceWeight * rateKbps;
    }
}

// Measures the new sample against the stored one and only then replaces it; the other way round
// would compare the picture with itself.
void LivePictureWatch::takeLuma() {
    std::optional<std::vector<uint8_t>> snapshot = session_.engine.sampleLuma(kLumaWidth, kLumaHeight);
    diff_ = StaticPictureDetector::lumaDiffPct(luma_, snapshot);
    luma_ = std::move(snapshot);
}

std::optional<Channel> LivePictureWatch::nextDuplicate(const std::string& frozenUrl) {
    const Channel current = session_.channel();
    std::vector<Channel> duplicates = session_.families.duplicates(current);
    // Larger minus smaller, so that the distance is not negative: from channel 10, number 12 is 2
    // away and number 7 is 3 away.
    const auto distance = [&](const Channel& c) {
        return c.num > current.num ? c.num - current.num : current.num - c.num;
    };
    // Duplicates equally far off, such as 8 and 12 around 10, keep the order the families gave
    // them.
    std::stable_sort(duplicates.begin(), duplicates.end(),
                     [&](const Channel& a, const Channel& b) { return distance(a) < distance(b); });
    for (const Channel& c : duplicates)
        if (c.streamUrl != frozenUrl && !session_.failover.tried(c.streamUrl) &&
            !suspects_.isSuspect(current.id, c.streamUrl) &&
            !mainSuspects_.isSuspect(current.id, c.streamUrl))
            return c;
    return std::nullopt;
}

void LivePictureWatch::onMainStatic(const std::string& url, MainStaticWatch::Decision decision) {
    if (!session_.autoCopy()) {
        // Automatic copies are off: the frozen source reconnects instead.
        session_.reconnect();
        return;
    }
    const Channel current = session_.channel();
    std::optional<Channel> next;
    // A family alternative goes before a duplicate of the channel, and the first one listed is
    // taken without a suspect check here. Duplicates are considered only when the picture had
    // moved before it froze.
    const std::vector<Channel> alternatives = session_.families.familyAlts(current);
    const bool fromFamily = !alternatives.empty();
    if (fromFamily) {
        next = alternatives.front();
    } else if (decision == MainStaticWatch::Decision::afterMotion) {
        next = nextDuplicate(url);
    }
    // With nowhere to go playback stays as it is, and nothing is marked suspect.
    if (!next) {
        Kanit::log("OndrelPlayer K-100 asıl kaynak: kardeş/kopya yok");
        return;
    }
    if (fromFamily) {
        // The whole channel is frozen at its source: each copy is suspect for its own channel.
        mainSuspects_.mark(current.id, current.streamUrl);
        for (const Channel& duplicate : session_.families.duplicates(current))
            mainSuspects_.mark(duplicate.id, duplicate.streamUrl);
        // The address that played can differ from the channel's own stream address, so it is
        // marked as well.
        mainSuspects_.mark(current.id, url);
    }
    Kanit::log("OndrelPlayer K-100 asıl kaynak → " + trace::clipped(next->name));
    session_.failover.seed(next->streamUrl);
    session_.openCopy(*next);
}

void LivePictureWatch::onWrongCopy(const std::string& url) {
    Kanit::log("OndrelPlayer K-100: kopya durağan → şüpheli");
    const Channel current = session_.channel();
    // Marked before the setting is checked, so the copy is remembered as suspect even when it is
    // only reconnected.
    suspects_.mark(current.id, url);
    // Comes before nextDuplicate, which asks the same failover object what was tried.
    session_.failover.forget(current.id);
    if (!session_.autoCopy()) {
        // Automatic copies are off: the copy reconnects instead of giving way.
        session_.reconnect();
        return;
    }
    if (const std::optional<Channel> next = nextDuplicate(url)) {
        session_.failover.seed(next->streamUrl);
        session_.openCopy(*next);
        return;
    }
    // No usable duplicate is left, so playback returns to the channel's own source.
    session_.failover.seed(current.streamUrl);
    session_.openOwn(current);
}

void LivePictureWatch::lumaProbeLog() {
    const std::optional<std::string> value = session_.lumaProbe ? session_.lumaProbe() : processLumaProbe();
    // An unset variable is an empty optional, which is unequal to "1" and ends here too.
    if (value != "1") return;
    const int64_t uptime = session_.clock.uptimeMs();
    if (uptime - lumaProbeAt_ <= kLumaProbeGapMs) return;
    lumaProbeAt_ = uptime;
    const std::optional<std::vector<uint8_t>> snapshot = session_.engine.sampleLuma(kLumaWidth, kLumaHeight);
    // Without a snapshot the line shows nil, -1 and -1. An empty one shows 0 samples, mean -1 and
    // 0 kinds, since the mean would divide by zero.
    std::string samples = "nil";
    int mean = -1;
    int kinds = -1;
    if (snapshot) {
        samples = std::to_string(snapshot->size());
        if (!snapshot->empty()) {
            uint64_t sum = 0;
            for (const uint8_t level : *snapshot)
                sum += level;
            mean = static_cast<int>(sum / snapshot->size());
        }
        // The set keeps each level once: samples 16, 16, 40 count as two kinds, and a flat picture
        // as one.
        kinds = static_cast<int>(std::set<uint8_t>(snapshot->begin(), snapshot->end()).size());
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "OndrelPlayer LUMA: motor=%s %s örnek=%s ort=%d çeşit=%d | çizim ort=%d çeşit=%d",
                  kEngineName, kPlatformLabel, samples.c_str(), mean, kinds, -1, -1);
    if (session_.systemLog) {
        session_.systemLog(line);
    } else {
        // The line is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        syslog(LOG_USER | LOG_INFO, "%s", line);
    }
}

} // namespace ondrel
