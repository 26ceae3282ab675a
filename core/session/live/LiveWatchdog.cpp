#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/program/Kanit.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/live/LiveSession.h"
#include "core/session/retry/RetryPolicy.h"

#include <cinttypes>
#include <cstdio>

namespace ondrel {

bool LiveSession::autoCopy() const {
    StallSettings::Defaults settings(services_.prefs);
    return StallSettings::get(settings, StallSettings::Id::AUTO_COPY);
}

bool LiveSession::midStreamMove(int64_t nowMs, bool connectionDead) {
    LiveParts::Failover& failover = *parts_.failover;
    if (failover.midStreamBadSince == 0) failover.midStreamBadSince = nowMs;
    if (nowMs - failover.midStreamBadSince < kMidStreamBadMs || !online_) return false;
    if (!autoCopy()) {
        // Automatic copies are off: the current copy reconnects, and is given as long again.
        failover.midStreamBadSince = nowMs;
        reopenLive(false, false);
        return true;
    }
    if (const std::optional<Channel> copy = failover.trySilentFailover(nowMs, connectionDead)) {
        open(*copy, false, false);
        return true;
    }
    return false;
}

void LiveSession::tickLive(int64_t nowMs) {
    if (refusalStopped()) {
        connectCard.set(false);
        seenErr_ = engine.errorSeq();
        return;
    }
    if (reopenAt_ != 0 && nowMs >= reopenAt_) {
        reopenAt_ = 0;
        reopenLive(false, false);
        return;
    }
    if (engine.errorSeq() != seenErr_) {
        seenErr_ = engine.errorSeq();
        if (const std::optional<ErrorBucket> bucket = engine.errorBucket()) onError(*bucket, nowMs);
        return;
    }
    const PlaybackState::Kind state = engine.state().kind();
    if (reopenAt_ == 0 && state == PlaybackState::Kind::ended) {
        if (eosSince_ == 0) eosSince_ = nowMs;
        ++eosCount_;
        if (!everProgressed_ && online_)
            if (const std::optional<Channel> copy =
                    parts_.failover->tryFailover(false, nowMs, std::nullopt)) {
                open(*copy, false, false);
                return;
            }
        // A stream that played and now ends at every reopen fails mid-stream as a stall does:
        // its reopens keep it "played", so only the mid-stream move leads it to a copy.
        if (everProgressed_) {
            parts_.failover->healthySince = 0;
            if (midStreamMove(nowMs, true)) return;
        }
        if (nowMs - eosSince_ >= kEndQuietMs) {
            badge.set(std::nullopt);
            noAnswer.set(eosCount_ >= RetryPolicy::maxRetries);
        }
        reopenAt_ = nowMs + RetryPolicy::stallBackoffMs(eosCount_);
        return;
    }

    // Pictures or sound that moved since the last tick: a live stream's time starts again at
    // encoder restarts and discontinuities while it plays on. Bytes alone are no proof, since a
    // slow line refills the buffer with the position standing.
    const StreamInfo& info = engine.streamInfo();
    const bool moving = (progressPictures_ >= 0 && info.displayedPictures > progressPictures_) ||
                        (progressAudio_ >= 0 && info.decodedAudio > progressAudio_);
    progressPictures_ = info.displayedPictures;
    progressAudio_ = info.decodedAudio;
    if (progressBytes_ >= 0 && info.readBytes > progressBytes_) bytesMovedAt_ = nowMs;
    progressBytes_ = info.readBytes;

    bool stallSample = false;
    if (state == PlaybackState::Kind::playing) {
        const double pos = engine.position();
        if (pos > lastPos_) {
            if (engine.firstFrame() || pos > 0) {
                // The first position after an open without a picture only primes.
                if (!(lastPos_ < 0 && !engine.firstFrame())) onProgress(nowMs);
            }
            lastPos_ = pos;
        } else if (moving && lastPos_ >= 0 && engine.firstFrame()) {
            if (pos <= lastPos_ - kPositionResetS) {
                char line[128];
                std::snprintf(line, sizeof line, "OndrelPlayer POS başa döndü %.1f → %.1f", lastPos_, pos);
                Kanit::log(line);
            }
            lastPos_ = pos;
            onProgress(nowMs);
        } else {
            stallSample = true;
        }
    } else if (state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering) {
        stallSample = true;
    }

    if (stallSample) {
        if (nowMs - lastStallTick_ >= kStallSampleMs) {
            lastStallTick_ = nowMs;
            parts_.failover->healthySince = 0;
            // A connection that delivers nothing any more hangs; one that still does may recover.
            if (everProgressed_ && midStreamMove(nowMs, nowMs - bytesMovedAt_ >= kHungMs)) return;
            if (stallTicks_.tick(true)) {
                ++retries_;
                badge.set(std::nullopt);
                noAnswer.set(retries_ >= RetryPolicy::maxRetries);
                reopenAt_ = nowMs + RetryPolicy::stallBackoffMs(retries_);
            }
        }
        if (!everProgressed_ && online_) {
            const int64_t limit = startTimes_.isSlow(channel().id) ? kSlowFirstOpenMs : kFirstOpenMs;
            if (nowMs - t0_ >= limit)
                if (const std::optional<Channel> copy =
                        parts_.failover->tryFailover(false, nowMs, std::nullopt)) {
                    parts_.failover->firstFrameTimeout();
                    startTimes_.record(channel().id, StartTimes::kFailed);
                    open(*copy, false, false);
                }
        }
    }
    connectCard.set(!everPlayed() && nowMs - t0_ >= kConnectCardMs && !noAnswer() && !locked());
}

void LiveSession::onProgress(int64_t nowMs) {
    lastProgressMono_ = services_.clock.uptimeMs();
    const Channel& tuned = channel();
    if (!everProgressed_) {
        everProgressed_ = true;
        everPlayed.set(true);
        firstFrameSeen_ = true;
        startTimes_.record(tuned.id, static_cast<int>(std::min<int64_t>(nowMs - t0_, INT32_MAX)));
        if (currentRaw_ != tuned.streamUrl && !parts_.failover->memoryRuleTimedOut())
            parts_.failover->remember(tuned.id, currentRaw_);
        parts_.containers->played(playlistId(), tuned.id, tuned.streamUrl, currentRaw_);
        if (osdVisible() && osdSeconds() > 0) armHide(osdSeconds());
        writeChips();
    }
    retries_ = 0;
    badge.set(std::nullopt);
    noAnswer.set(false);
    eosCount_ = 0;
    eosSince_ = 0;
    stallTicks_.reset();
    parts_.failover->progressed(nowMs);
    parts_.refusals->onPlayed();
    parts_.refusals->onClean(hostOf(currentRaw_), tuned.id);
    refusalStopped.set(false);
    statusSentence.set(std::nullopt);
}

void LiveSession::onError(const ErrorBucket& bucket, int64_t nowMs) {
    const std::optional<int> code = bucket.httpCode();
    debugLastHttp.set(code);
    debugErrors.set(debugErrors() + 1);
    if (bucket.isAudio()) return;
    if (everProgressed_) parts_.lease->deliveringClosed(currentRaw_, nowMs);
    const bool http = bucket.kind() == ErrorBucket::Kind::http;
    if (http) lastHttpAt_ = nowMs;
    // Whichever branch below handles the error, a failing other container is forgotten.
    parts_.containers->failed(playlistId(), channel().id, channel().streamUrl, currentRaw_, code);

    const RetryOrFailPlan::Input input{
        .live = true,
        .httpCode = code,
        .playerErrorCode = bucket.kind() == ErrorBucket::Kind::network ? 2001 : 0,
        .online = online_,
        .delivered = everProgressed_,
        .audioError = false,
        .msSinceOwnReconnect = parts_.lease->ghostWindowMs(currentRaw_, nowMs, ownReconnectAt_),
    };
    const RetryOrFailPlan plan = parts_.refusals->plan(input);
    if (plan.noteEvidence && (http || plan.connectFailure))
        parts_.refusals->onRefusal(hostOf(currentRaw_), channel().id);
    httpCode.set(std::nullopt);
    if (plan.ghost && plan.decision) {
        reopenAt_ = nowMs + plan.decision->delayMs;
        return;
    }

    char line[256];
    std::snprintf(
        line, sizeof line, "OndrelPlayer RET %s http=%s cls=%s n=%d delay=%" PRId64 " copy=%d ghost=%d",
        bucket.text().c_str(), code ? std::to_string(*code).c_str() : "-",
        plan.decision ? plan.decision->cls.c_str() : "-", plan.decision ? plan.decision->n : 0,
        plan.decision ? plan.decision->delayMs : int64_t{-1}, plan.tryCopy ? 1 : 0, plan.ghost ? 1 : 0);
    Kanit::log(line);

    LiveParts::Failover& failover = *parts_.failover;
    if (plan.decision) {
        if (plan.decision->stop) {
            parts_.refusals->stop();
            return;
        }
        if (plan.tryCopy) {
            if (const std::optional<Channel> copy = failover.tryFailover(plan.copyMidStream, nowMs, code)) {
                open(*copy, true, false);
                return;
            }
            if (plan.decision->stopIfNoCopy) {
                if (!parts_.refusals->moveUsed()) {
                    parts_.refusals->useMove();
                    if (!nonMediaMoveUsed_) {
                        nonMediaMoveUsed_ = true;
                        parts_.containers->probeNonMedia(currentRaw_);
                        return;
                    }
                }
                parts_.refusals->markStopped();
                parts_.refusals->stop();
                return;
            }
        }
    }
    if (bucket.is403() && failover.hops() == 0 && !everProgressed_)
        if (const std::optional<Channel> copy = failover.tryFailover(false, nowMs, 403)) {
            open(*copy, true, false);
            return;
        }
    if (failover.hops() > 0) {
        if (const std::optional<Channel> copy =
                failover.tryFailover(failover.chainMidStream(), nowMs, code)) {
            open(*copy, true, false);
            return;
        }
    }
    if (everProgressed_) {
        if (failover.hops() == 0) {
            failover.healthySince = 0;
            if (midStreamMove(nowMs, true)) return;
        }
    } else {
        const int httpValue = code.value_or(0);
        if (containerApplied_ &&
            (httpValue == 400 || httpValue == 404 || httpValue == 410 || httpValue == 415)) {
            parts_.containers->forget(playlistId(), channel().id);
            containerApplied_ = false;
            openSource(channel().streamUrl);
            return;
        }
        if ((!code || httpValue == 200) && !nonMediaMoveUsed_) {
            nonMediaMoveUsed_ = true;
            parts_.containers->probeNonMedia(currentRaw_);
        }
    }
    ++retries_;
    badge.set(std::nullopt);
    noAnswer.set(retries_ >= RetryPolicy::maxRetries);
    reopenAt_ = nowMs + (plan.decision ? plan.decision->delayMs
                                       : RetryPolicy::errorBackoffMs(retries_, bucket.is403()));
    parts_.refusals->refreshStatus(plan.decision.has_value());
}

void LiveSession::manualRetry() {
    parts_.refusals->manualRetry();
    parts_.refusals->resetCard();
    refusalStopped.set(false);
    statusSentence.set(std::nullopt);
    retries_ = 0;
    noAnswer.set(false);
    badge.set(std::nullopt);
    parts_.failover->newTune();
    parts_.failover->seed(channel().streamUrl);
    ownReconnectAt_ = now();
    reopenLive(false, true);
}

} // namespace ondrel
