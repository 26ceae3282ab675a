/*
 * Watches the open live stream and decides when to reopen it, move to a copy or give up. A tick
 * handles the first of these that applies: a refusal stop, a due reopen, a new engine error, an
 * ended stream, and last whether the stream moves or stalls. Failures set a reopen time that a
 * later tick carries out, while progress clears the counters. The session's open functions must
 * report through onOpen or onReopen, because positions and start times are judged against the
 * values set there.
 */
#include "core/session/live/LiveWatchdog.h"

#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/program/Kanit.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/retry/RetryPolicy.h"

#include <cinttypes>
#include <cstdio>

namespace ondrel {

LiveWatchdog::LiveWatchdog(Session session)
    : session_(std::move(session)) {}

bool LiveWatchdog::autoCopy(Preferences& prefs) {
    StallSettings::Defaults settings(prefs);
    return StallSettings::get(settings, StallSettings::Id::AUTO_COPY);
}

// Returns true when it reopened or moved, and the caller must then leave its own handling, since
// the stream it judged is gone.
bool LiveWatchdog::midStreamMove(int64_t nowMs, bool connectionDead) {
    LiveParts::Failover& failover = *session_.parts.failover;
    // Zero means no bad spell is running; the first call only starts it.
    if (failover.midStreamBadSince == 0) failover.midStreamBadSince = nowMs;
    // Offline nothing moves, but the spell keeps its start, so time spent offline counts once the
    // network is back.
    if (nowMs - failover.midStreamBadSince < kMidStreamBadMs || !session_.online) return false;
    if (!autoCopy(session_.prefs)) {
        // Automatic copies are off: the current copy reconnects, and is given as long again.
        failover.midStreamBadSince = nowMs;
        session_.reopen(false, false);
        return true;
    }
    if (const std::optional<Channel> copy = failover.trySilentFailover(nowMs, connectionDead)) {
        session_.openCopy(*copy, false);
        return true;
    }
    return false;
}

void LiveWatchdog::tick(int64_t nowMs) {
    if (session_.refusalStopped()) {
        session_.connectCard.set(false);
        // Errors raised while stopped are marked as seen, so they are not handled when the stop is
        // lifted.
        session_.seenErr = session_.engine.errorSeq();
        return;
    }
    if (session_.reopenAt != 0 && nowMs >= session_.reopenAt) {
        // Cleared before the reopen, so the same due time does not fire again on the next tick.
        session_.reopenAt = 0;
        session_.reopen(false, false);
        return;
    }
    // Compared as a counter: several errors between two ticks are handled once, with the engine's
    // latest bucket.
    if (session_.engine.errorSeq() != session_.seenErr) {
        session_.seenErr = session_.engine.errorSeq();
        if (const std::optional<ErrorBucket> bucket = session_.engine.errorBucket()) onError(*bucket, nowMs);
        return;
    }
    const PlaybackState::Kind state = session_.engine.state().kind();
    // The check for a pending reopen makes one end count once. Otherwise the count would grow on
    // every tick of the wait and push the backoff up.
    if (session_.reopenAt == 0 && state == PlaybackState::Kind::ended) {
        if (eosSince_ == 0) eosSince_ = nowMs;
        ++eosCount_;
        // A stream that ended without having played has nothing to resume, so a copy is tried at
        // once.
        if (!session_.everProgressed && session_.online)
            if (const std::optional<Channel> copy =
                    session_.parts.failover->tryFailover(false, nowMs, std::nullopt)) {
                session_.openCopy(*copy, false);
                return;
            }
        // A stream that played and now ends at every reopen fails mid-stream as a stall does:
        // its reopens keep it "played", so only the mid-stream move leads it to a copy.
        if (session_.everProgressed) {
            session_.parts.failover->healthySince = 0;
            if (midStreamMove(nowMs, true)) return;
        }
        // A short run of ends leaves badge and no-answer state alone; they change only after
        // kEndQuietMs.
        if (nowMs - eosSince_ >= kEndQuietMs) {
            session_.badge.set(std::nullopt);
            session_.noAnswer.set(eosCount_ >= RetryPolicy::maxRetries);
        }
        session_.reopenAt = nowMs + RetryPolicy::stallBackoffMs(eosCount_);
        return;
    }

    // Pictures or sound that moved since the last tick: a live stream's time starts again at
    // encoder restarts and discontinuities while it plays on. Bytes alone are no proof, since a
    // slow line refills the buffer with the position standing.
    const StreamInfo& info = session_.engine.streamInfo();
    // A negative value means there is no earlier sample. A counter that fell, as after a restart,
    // is not movement either, and the next sample compares with the new value.
    const bool moving = (progressPictures_ >= 0 && info.displayedPictures > progressPictures_) ||
                        (progressAudio_ >= 0 && info.decodedAudio > progressAudio_);
    progressPictures_ = info.displayedPictures;
    progressAudio_ = info.decodedAudio;
    if (progressBytes_ >= 0 && info.readBytes > progressBytes_) bytesMovedAt_ = nowMs;
    progressBytes_ = info.readBytes;

    bool stallSample = false;
    if (state == PlaybackState::Kind::playing) {
        const double pos = session_.engine.position();
        if (pos > lastPos_) {
            // After an open lastPos_ is -1. Without a picture, a first position of 3.0 is only
            // stored, and 3.5 on a later tick counts as progress.
            if (session_.engine.firstFrame() || pos > 0) {
                // The first position after an open without a picture only primes.
                if (!(lastPos_ < 0 && !session_.engine.firstFrame())) onProgress(nowMs);
            }
            lastPos_ = pos;
        } else if (moving && lastPos_ >= 0 && session_.engine.firstFrame()) {
            if (pos <= lastPos_ - kPositionResetS) {
                char line[128];
                std::snprintf(line, sizeof line, "OndrelPlayer POS başa döndü %.1f → %.1f", lastPos_, pos);
                Kanit::log(line);
            }
            // Taking the lower position matters: after a jump from 3600.0 to 2.0, the next 2.5 is
            // a plain advance. With 3600.0 kept, it would take an hour to pass it.
            lastPos_ = pos;
            onProgress(nowMs);
        } else {
            stallSample = true;
        }
    } else if (state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering) {
        stallSample = true;
    }

    if (stallSample) {
        // Samples are spaced by time, so the stall count does not depend on how often tick runs.
        if (nowMs - session_.lastStallTick >= kStallSampleMs) {
            session_.lastStallTick = nowMs;
            session_.parts.failover->healthySince = 0;
            // A connection that delivers nothing any more hangs; one that still does may recover.
            if (session_.everProgressed && midStreamMove(nowMs, nowMs - bytesMovedAt_ >= kHungMs)) return;
            // Reached only when no mid-stream move was made. Each declared stall raises the retry
            // count, which sets the next backoff.
            if (stallTicks_.tick(true)) {
                ++retries_;
                session_.badge.set(std::nullopt);
                session_.noAnswer.set(retries_ >= RetryPolicy::maxRetries);
                session_.reopenAt = nowMs + RetryPolicy::stallBackoffMs(retries_);
            }
        }
        // The limit runs from t0_, which onReopen leaves alone, so reopening the same address does
        // not extend it. Channels known to start slowly get their own limit.
        if (!session_.everProgressed && session_.online) {
            const int64_t limit = startTimes_.isSlow(session_.channel().id) ? kSlowFirstOpenMs : kFirstOpenMs;
            if (nowMs - t0_ >= limit)
                if (const std::optional<Channel> copy =
                        session_.parts.failover->tryFailover(false, nowMs, std::nullopt)) {
                    session_.parts.failover->firstFrameTimeout();
                    startTimes_.record(session_.channel().id, StartTimes::kFailed);
                    session_.openCopy(*copy, false);
                }
        }
    }
    // Shown only before the first play, and not over a no-answer state or a locked session.
    session_.connectCard.set(!session_.everPlayed() && nowMs - t0_ >= kConnectCardMs &&
                             !session_.noAnswer() && !session_.locked());
}

void LiveWatchdog::onProgress(int64_t nowMs) {
    // Taken from the uptime clock, so setting the wall clock does not shift it.
    session_.lastProgressMono = session_.clock.uptimeMs();
    const Channel& tuned = session_.channel();
    // Runs once per open: it records how long the start took and what worked.
    if (!session_.everProgressed) {
        session_.everProgressed = true;
        session_.everPlayed.set(true);
        session_.firstFrameSeen = true;
        startTimes_.record(tuned.id, static_cast<int>(std::min<int64_t>(nowMs - t0_, INT32_MAX)));
        // The address that really played is remembered for the next tune, but only if it is not
        // the channel's own and the memory rule has not timed out.
        if (session_.currentRaw != tuned.streamUrl && !session_.parts.failover->memoryRuleTimedOut())
            session_.parts.failover->remember(tuned.id, session_.currentRaw);
        session_.parts.containers->played(session_.playlistId, tuned.id, tuned.streamUrl,
                                          session_.currentRaw);
        session_.firstProgress();
    }
    // Any progress wipes the counters, so retries and ends count failures in a row, not over the
    // whole session.
    retries_ = 0;
    session_.badge.set(std::nullopt);
    session_.noAnswer.set(false);
    eosCount_ = 0;
    eosSince_ = 0;
    stallTicks_.reset();
    session_.parts.failover->progressed(nowMs);
    session_.parts.refusals->onPlayed();
    session_.parts.refusals->onClean(session_.hostOf(session_.currentRaw), tuned.id);
    session_.refusalStopped.set(false);
    session_.statusSentence.set(std::nullopt);
}

// Works from the most specific answer to the most general: ghost wait, stop, copy, container
// change, and last a counted reopen. A branch that returns has settled the error, so moving one
// changes which answer wins.
void LiveWatchdog::onError(const ErrorBucket& bucket, int64_t nowMs) {
    const std::optional<int> code = bucket.httpCode();
    session_.debugLastHttp.set(code);
    session_.debugErrors.set(session_.debugErrors() + 1);
    // Audio errors are only counted for debugging; the picture plays on without a reopen.
    if (bucket.isAudio()) return;
    if (session_.everProgressed) session_.parts.lease->deliveringClosed(session_.currentRaw, nowMs);
    const bool http = bucket.kind() == ErrorBucket::Kind::http;
    if (http) session_.lastHttpAt = nowMs;
    // Whichever branch below handles the error, a failing other container is forgotten.
    session_.parts.containers->failed(session_.playlistId, session_.channel().id,
                                      session_.channel().streamUrl, session_.currentRaw, code);

    const RetryOrFailPlan::Input input{
        .live = true,
        .httpCode = code,
        .playerErrorCode = bucket.kind() == ErrorBucket::Kind::network ? 2001 : 0,
        .online = session_.online,
        .delivered = session_.everProgressed,
        .audioError = false,
        .msSinceOwnReconnect =
            session_.parts.lease->ghostWindowMs(session_.currentRaw, nowMs, session_.ownReconnectAt),
    };
    const RetryOrFailPlan plan = session_.parts.refusals->plan(input);
    if (plan.noteEvidence && (http || plan.connectFailure))
        session_.parts.refusals->onRefusal(session_.hostOf(session_.currentRaw), session_.channel().id);
    session_.httpCode.set(std::nullopt);
    // A ghost case waits and reopens the same address. It raises no retry count and tries no copy.
    if (plan.ghost && plan.decision) {
        session_.reopenAt = nowMs + plan.decision->delayMs;
        return;
    }

    char line[256];
    std::snprintf(
        line, sizeof line, "OndrelPlayer RET %s http=%s cls=%s n=%d delay=%" PRId64 " copy=%d ghost=%d",
        bucket.text().c_str(), code ? std::to_string(*code).c_str() : "-",
        plan.decision ? plan.decision->cls.c_str() : "-", plan.decision ? plan.decision->n : 0,
        plan.decision ? plan.decision->delayMs : int64_t{-1}, plan.tryCopy ? 1 : 0, plan.ghost ? 1 : 0);
    Kanit::log(line);

    LiveParts::Failover& failover = *session_.parts.failover;
    if (plan.decision) {
        // A stop sets no reopen time, so nothing restarts the stream from here.
        if (plan.decision->stop) {
            session_.parts.refusals->stop();
            return;
        }
        if (plan.tryCopy) {
            if (const std::optional<Channel> copy = failover.tryFailover(plan.copyMidStream, nowMs, code)) {
                session_.openCopy(*copy, true);
                return;
            }
            // Without a copy, one probe for a non-media answer may still come before the stop. If
            // that probe was already used in this tune, the session stops at once.
            if (plan.decision->stopIfNoCopy) {
                if (!session_.parts.refusals->moveUsed()) {
                    session_.parts.refusals->useMove();
                    if (!session_.nonMediaMoveUsed) {
                        session_.nonMediaMoveUsed = true;
                        session_.parts.containers->probeNonMedia(session_.currentRaw);
                        return;
                    }
                }
                session_.parts.refusals->markStopped();
                session_.parts.refusals->stop();
                return;
            }
        }
    }
    // A 403 before any picture, with no hop made yet, tries a copy right away instead of waiting
    // for the backoff.
    if (bucket.is403() && failover.hops() == 0 && !session_.everProgressed)
        if (const std::optional<Channel> copy = failover.tryFailover(false, nowMs, 403)) {
            session_.openCopy(*copy, true);
            return;
        }
    // Once the failover has hopped, a further error goes on along the chain in the mode it began
    // with, mid-stream or not.
    if (failover.hops() > 0) {
        if (const std::optional<Channel> copy =
                failover.tryFailover(failover.chainMidStream(), nowMs, code)) {
            session_.openCopy(*copy, true);
            return;
        }
    }
    if (session_.everProgressed) {
        if (failover.hops() == 0) {
            failover.healthySince = 0;
            if (midStreamMove(nowMs, true)) return;
        }
    } else {
        const int httpValue = code.value_or(0);
        // These codes reject the address itself, so the container form is forgotten and the
        // channel's own address opened. Clearing the flag keeps this to one try.
        if (session_.containerApplied &&
            (httpValue == 400 || httpValue == 404 || httpValue == 410 || httpValue == 415)) {
            session_.parts.containers->forget(session_.playlistId, session_.channel().id);
            session_.containerApplied = false;
            session_.openSource(session_.channel().streamUrl);
            return;
        }
        // The probe does not replace the retry: there is no return here, so the reopen below is
        // still set.
        if ((!code || httpValue == 200) && !session_.nonMediaMoveUsed) {
            session_.nonMediaMoveUsed = true;
            session_.parts.containers->probeNonMedia(session_.currentRaw);
        }
    }
    // Everything unsettled ends here. A plan's delay goes before the general backoff: with a delay
    // of 5,000 at time 100,000, the reopen is due at 105,000.
    ++retries_;
    session_.badge.set(std::nullopt);
    session_.noAnswer.set(retries_ >= RetryPolicy::maxRetries);
    session_.reopenAt = nowMs + (plan.decision ? plan.decision->delayMs
                                               : RetryPolicy::errorBackoffMs(retries_, bucket.is403()));
    session_.parts.refusals->refreshStatus(plan.decision.has_value());
}

// A new source starts with clean counters and a new start time.
void LiveWatchdog::onOpen(int64_t nowMs) {
    retries_ = 0;
    eosCount_ = 0;
    eosSince_ = 0;
    stallTicks_.reset();
    lastPos_ = -1;
    t0_ = nowMs;
}

// The same source again: only position and stall samples restart. Retries, ends and t0_ stay, or a
// dead stream would reopen without reaching the no-answer state.
void LiveWatchdog::onReopen() {
    lastPos_ = -1;
    stallTicks_.reset();
}

// The refusal stop must be lifted first, because tick returns early while it is set.
void LiveWatchdog::manualRetry() {
    session_.parts.refusals->manualRetry();
    session_.parts.refusals->resetCard();
    session_.refusalStopped.set(false);
    session_.statusSentence.set(std::nullopt);
    retries_ = 0;
    session_.noAnswer.set(false);
    session_.badge.set(std::nullopt);
    session_.parts.failover->newTune();
    // The failover starts over from the channel's own address, as in a fresh tune.
    session_.parts.failover->seed(session_.channel().streamUrl);
    session_.ownReconnectAt = session_.clock.wallMs();
    // The second argument asks for a full open, which resets the progress flags and start time
    // too.
    session_.reopen(false, true);
}

} // namespace ondrel
