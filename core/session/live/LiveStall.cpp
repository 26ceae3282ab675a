/*
 * Watches live playback tick by tick, recognises a stall, decides what to do about it and records
 * what a measurement finds. stallTick feeds the byte and rate counters and dates the stall; after
 * a second onStallConfirmed collects the evidence, has the chain decide and passes the decision to
 * the probe controller. The controller's answers return over the main queue to onVerdictStarted
 * and onVerdictResult. endStall closes a stall on resume or pause, while stallContextChanged
 * starts over for a new context. stallBeganAt_ ties these together: it holds the uptime of the
 * last progress before the stall, and is negative when there is none.
 */
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/base/ThreadSpawner.h"
#include "core/engine/Engine.h"
#include "core/engine/StreamAddress.h"
#include "core/health/connectivity/AuditEndpoint.h"
#include "core/health/connectivity/ConnectivityProbe.h"
#include "core/health/http/ProbeSession.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/speed/MeteredVerdictDay.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/health/stall/NetworkChangeFlow.h"
#include "core/health/stall/NeverPlayedGate.h"
#include "core/health/stall/ServerDelivery.h"
#include "core/health/stall/StallChannelId.h"
#include "core/health/stall/StallDecisionAssembly.h"
#include "core/health/stall/StallVerdictLogic.h"
#include "core/health/trace/StallTraceClassifier.h"
#include "core/health/trace/StallTraceWindow.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"

#include <cmath>
#include <functional>
#include <mutex>

namespace ondrel {

std::optional<std::string> LiveSession::hostOf(const std::string& url) {
    std::string_view host = StreamAddress::parts(url).host;
    // Brackets around an IPv6 host are dropped, so "[x]" becomes "x". The size test comes first
    // because front() and back() must not be called on an empty view.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // A bracket still in front here had no partner at the end or was doubled, so the text is not
    // taken as a host. "[]" has become empty by now and gives no host either.
    if (host.empty() || host.front() == '[') return std::nullopt;
    return std::string(host);
}

void LiveSession::spawnMeasurement(std::function<void()> work) {
    // Measurements, not playback: a lower priority. The process's threads end before it does.
    static ThreadSpawner threads(10);
    threads.spawn(std::move(work));
}

// The lazy parts.

StallChain& LiveSession::stallChain() {
    if (!stallChain_) {
        stallChain_ = std::make_unique<StallChain>(services_.clock);
        const std::string key(ByteBudget::PREFERENCE_KEY);
        // A preference that was never stored is passed on as no value, which keeps it apart from
        // one stored as an empty text.
        const std::optional<std::string> stored = services_.prefs.contains(key)
                                                      ? std::optional<std::string>(services_.prefs.text(key))
                                                      : std::nullopt;
        stallChain_->budget.decode(stored);
    }
    return *stallChain_;
}

// Handed out as a shared_ptr because the probe controller's check runner takes it too, beside the
// session. stallAudit() gives the same object by reference.
std::shared_ptr<ConnectivityAudit> LiveSession::sharedAudit() {
    if (!stallAudit_) {
        // Both addresses are settings, empty by default: without them the audit sends nothing.
        stallAudit_ = std::make_shared<ConnectivityAudit>(
            services_.clock, ConnectivityAudit::primaryUrl(SpeedTestEndpoint::read(services_.prefs)),
            ConnectivityAudit::secondaryUrl(AuditEndpoint::read(services_.prefs)),
            ConnectivityProbe::over(ProbeSession::shared(), services_.clock), SpeedProbe::sharedBackoff());
    }
    return stallAudit_;
}

ConnectivityAudit& LiveSession::stallAudit() {
    return *sharedAudit();
}

SentenceGate& LiveSession::stallGate() {
    if (!stallGate_) stallGate_ = std::make_unique<SentenceGate>(services_.clock);
    return *stallGate_;
}

// The callbacks hold the queue link and a weak pointer, never the session itself. They post to the
// main queue and lock the pointer there, so a result that arrives after the session has gone is
// dropped. The first call must come when a shared_ptr already owns the session; otherwise the weak
// pointer stays empty and all three callbacks do nothing.
StallProbeController& LiveSession::stallProbe() {
    if (!stallProbe_) {
        const std::shared_ptr<MainQueueLink> main = mainLink_;
        const std::weak_ptr<LiveSession> weak = weak_from_this();
        const std::shared_ptr<StallShared> shared = stallShared_;
        stallProbe_ = StallProbeController::make(StallProbeController::Setup{
            .runner = parts_.probes->fullTest(shared),
            .spawn = services_.spawn,
            .onChange =
                [main, weak] {
                    main->post([weak] {
                        if (const auto self = weak.lock()) self->refreshStallCard();
                    });
                },
            .clock = &services_.clock,
            .checkRunner = ConnectivityAudit::checkRunner(sharedAudit(), [shared] { return shared->key(); }),
        });
        stallProbe_->setOnVerdictStarted([main, weak] {
            main->post([weak] {
                if (const auto self = weak.lock()) self->onVerdictStarted();
            });
        });
        stallProbe_->setOnVerdictResult([main, weak](const StallProbeController::Outcome& outcome) {
            // The outcome is copied into the posted work, because the reference is only good
            // during this call and the work runs later.
            main->post([weak, outcome] {
                if (const auto self = weak.lock()) self->onVerdictResult(outcome);
            });
        });
    }
    return *stallProbe_;
}

int64_t LiveSession::stallCid() const {
    return StallChannelId::of(channel().id);
}

// The fallback counts only when the key is absent; a stored false stays false even where the
// fallback is true.
bool LiveSession::stSetting(std::string_view key, bool fallback) const {
    return services_.prefs.contains(key) ? services_.prefs.flag(key) : fallback;
}

void LiveSession::markMeteredVerdict() {
    MeteredVerdictDay::mark(services_.prefs, services_.clock.wallMs());
}

int LiveSession::meteredVerdictsToday() const {
    return static_cast<int>(MeteredVerdictDay::today(services_.prefs, services_.clock.wallMs()));
}

// The tick's stall step.

void LiveSession::stallTick() {
    // A cleared history is dealt with before anything in this tick can add to the old one or save
    // it.
    applyHistoryClear();
    const int64_t nowMs = services_.clock.uptimeMs();
    const PlaybackState::Kind state = engine.state().kind();
    const StreamInfo& info = engine.streamInfo();
    stallShared_->setBytes(info.readBytes);
    const bool progressing = state == PlaybackState::Kind::playing && nowMs - lastProgressMono_ < 1000;

    // Seconds become rounded milliseconds, so 2.3456 gives 2346. When the engine reports no
    // buffer, 1500 stands in while playback progresses and 0 otherwise.
    const int64_t bufferedMs = info.bufferAhead ? static_cast<int64_t>(std::llround(*info.bufferAhead * 1000))
                                                : (progressing ? 1500 : 0);
    const bool loading = state != PlaybackState::Kind::idle && state != PlaybackState::Kind::paused;
    // onTick does not return a tick at each call, and the rate is fed only when it does.
    if (const std::optional<StallTick> tick =
            stallRing_.onTick(nowMs, info.readBytes, bufferedMs, loading, progressing))
        stallRate_.onTick(*tick);
    const StreamRate::Required required = stallRate_.effective(
        std::nullopt, std::nullopt,
        info.videoH > 0 ? std::optional<int>(static_cast<int>(info.videoH)) : std::nullopt);
    stallShared_->setRequired({required.kbps, required.isDefault});

    // Only a gain of more than 1023 bytes since the previous tick counts as data arriving: 1024
    // does, 1023 does not. A negative lastBytesCum_ means nothing to compare with yet, and a
    // counter that fell back gives a negative gain and is passed over.
    if (lastBytesCum_ >= 0 && info.readBytes - lastBytesCum_ > 1023) lastBytesAt_ = nowMs;
    lastBytesCum_ = info.readBytes;

    // Byte counts and the required rate above are kept up in archive mode and after a stop as
    // well; only the judging of stalls ends here.
    if (mode() == Mode::archive || stopped_) return;
    if (state == PlaybackState::Kind::paused) {
        // A pause ends the stall as not resumed, so no report check is scheduled for it.
        if (stallBeganAt_ >= 0) endStall(nowMs, false);
        reportPlayingSince_ = -1;
        return;
    }

    bool stalled = false;
    // Waiting for the very first progress is not a stall here, however long it takes.
    if (everProgressed_ && !refusalStopped()) {
        // These states count as a stall at once. In the others, playing included, it takes 1000 ms
        // without progress.
        if (state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering ||
            state == PlaybackState::Kind::ended) {
            stalled = true;
        } else {
            stalled = nowMs - lastProgressMono_ >= 1000;
        }
    }

    bool healthy = false;
    StallChain& chain = stallChain();
    if (stalled) {
        if (stallBeganAt_ < 0) {
            // Dated back to the last progress.
            stallBeganAt_ = lastProgressMono_;
            ++stallId_;
            reportPlayingSince_ = -1;
            chain.episode.onStallEvent();
        }
        // Remembering the start of the confirmed stall makes this run once per stall. With the
        // last progress at 10,000 and buffering seen at 10,300, the stall dates from 10,000 and is
        // confirmed by the first tick at or after 11,000.
        if (nowMs - stallBeganAt_ >= 1000 && stallConfirmedFor_ != stallBeganAt_) {
            stallConfirmedFor_ = stallBeganAt_;
            onStallConfirmed(stallBeganAt_, nowMs);
            reach15Pending_ = true;
        }
        if (reach15Pending_ && nowMs - stallBeganAt_ >= 1500) {
            reach15Pending_ = false;
            // The stored context is used only if it was made for this very stall; one left from an
            // earlier stall would charge the wrong event.
            if (!lastCtx_ || lastCtxStallAt_ != stallBeganAt_) {
                chain.episode.abandonProvisional();
            } else {
                // The same meteredOnce_, asked with the test's number, also guards the counting in
                // onVerdictStarted and stallContextChanged, so a test that passes several of these
                // places adds one to the day's count.
                if (chain.onStallReached(*lastCtx_) && lastCtx_->metered &&
                    meteredOnce_.firstTime(stallProbe().testSeq()))
                    markMeteredVerdict();
                persistChain();
            }
        }
        cleanRunSince_ = -1;
        chain.witnesses.cleanEnd();
    } else {
        if (stallBeganAt_ >= 0) endStall(nowMs, true);
        if (progressing && firstFrameSeen_) {
            anyChannelPlayedSinceStart_ = true;
            playedThisSession_.insert(channel().id);
            if (reportPlayingSince_ < 0) reportPlayingSince_ = nowMs;
            if (cleanRunSince_ < 0) cleanRunSince_ = nowMs;
            healthy = true;
        } else {
            cleanRunSince_ = -1;
        }
    }

    StallProbeController& probe = stallProbe();
    // A test carried over from the previous context is ended after 5000 ms of clean playback.
    // carried() is asked again below because this line may just have changed the answer.
    if (cleanRunSince_ >= 0 && nowMs - cleanRunSince_ >= 5000 && probe.carried()) probe.endCarried();
    if (probe.carried()) probe.cancelCarriedIfNoSignal(nowMs - stallMediaStartAt_, firstFrameSeen_);

    // Healthy time is credited in steps of 1000 ms, however often the tick comes. After a step at
    // 5,000, a tick at 5,400 adds nothing and one at 6,000 adds the next 1000. The mark moves on
    // unhealthy steps too, so lost time is not made up later.
    if (nowMs - stallHealthyAt_ >= 1000) {
        stallHealthyAt_ = nowMs;
        if (healthy) {
            chain.witnesses.cleanStart(netKeyNow_.value_or(std::string(NetKey::UNKNOWN)), stallCid(),
                                       hostOf(currentRaw_), required.kbps);
            chain.episode.onHealthy(1000);
        }
    }

    if (reportCheckAt_ > 0 && nowMs >= reportCheckAt_) {
        // Cleared before the check runs, so a new time set during the check is not wiped out.
        reportCheckAt_ = 0;
        runReportCheck();
    }
    if (stallCard() || probe.phase() != StallProbeController::Phase::IDLE) refreshStallCard();
}

void LiveSession::onStallConfirmed(int64_t stallAt, int64_t nowMs) {
    StallChain& chain = stallChain();
    const auto [rKbps, rIsDefault] = stallShared_->required();
    const std::vector<StallTick> ticks = stallRing_.snapshot();
    const TraceWindow window = StallTraceWindow::classify(ticks, rKbps, rIsDefault);

    const int64_t wallNow = services_.clock.wallMs();
    // An HTTP status of 400 or more counts while it is at most 10 seconds old: a 404 from 4
    // seconds ago does, one from 12 seconds ago does not. lastHttpAt_ is compared with wall time,
    // not with the uptime in nowMs.
    const bool hardSource =
        lastHttpAt_ >= 0 && wallNow - lastHttpAt_ <= 10'000 && debugLastHttp() && *debugLastHttp() >= 400;
    const std::optional<double> bufferAhead = engine.streamInfo().bufferAhead;
    TraceSignals signals;
    signals.osNetworkDown = !online_;
    signals.hardSourceError = hardSource;
    signals.bufferedMs = bufferAhead ? static_cast<int64_t>(*bufferAhead * 1000) : 0;
    signals.window = window;
    const StallTrace trace = StallTraceClassifier::classify(signals);
    chain.tracker.note(trace, nowMs);
    lastTrace_ = trace;

    bool ownCaused = false;
    // The call itself cancels the background test, so it has to run for each confirmed stall and
    // must not be put behind the time check. A test cancelled now, or ended within the last 3000
    // ms, marks the stall as caused by our own traffic.
    if (cancelBackgroundForStall()) {
        ownCaused = true;
    } else {
        ownCaused = bgLastEndAt_ >= 0 && nowMs - bgLastEndAt_ <= 3000;
    }

    std::shared_ptr<SpeedRefStore> speedRefs = SpeedRefStore::shared();
    stallShared_->setStats(speedRefs->stats(netKeyNow_));
    const bool accessProof = online_ && lastBytesAt_ > 0 && nowMs - lastBytesAt_ <= 10'000;
    const std::optional<std::string> host = hostOf(currentRaw_);
    // The address is logged as a std::hash value, which the standard promises to be equal for
    // equal text only within one run of the program.
    chain.log.onStall(stallCid(), host, trace, ownCaused, false, nowMs, false,
                      std::to_string(std::hash<std::string>{}(currentUrl_)),
                      std::max<int64_t>(0, nowMs - stallAt), stallAt);

    std::optional<StallInputs::LastVerdict> lastVerdict;
    if (lastVerdictWall_ >= 1)
        lastVerdict = StallInputs::LastVerdict{
            .cls = lastVerdictClass_,
            .lineMbps = lastVerdict_ ? std::optional<double>(lastVerdict_->lineMbps) : std::nullopt,
            .net = lastVerdictNet_,
            .ageMs = wallNow - lastVerdictWall_,
        };
    const std::shared_ptr<SpeedBackoff> backoff = SpeedProbe::sharedBackoff();
    const StallInputs inputs{
        .now = nowMs,
        .stallStartedAt = stallAt,
        .kind = EventKind::STALL,
        .trace = trace,
        .netKey = netKeyNow_,
        .accessProof = accessProof,
        .warmup = false,
        .ownCaused = ownCaused,
        .chanPlayedThisSession = playedThisSession_.contains(channel().id),
        .anyChannelPlayedSinceStart = anyChannelPlayedSinceStart_,
        .metered = netMetered_,
        .meteredVerdictsToday = meteredVerdictsToday(),
        .meteredTestAllowed = stSetting("st_metered_test", false),
        .measureEnabled = stSetting("st_measure", true),
        .backoffBlocked = backoff && backoff->blocked(),
        .rKbps = rKbps,
        .rIsDefault = rIsDefault,
        .host = host,
        .channelId = stallCid(),
        .deliveryKbps = ServerDelivery::rateKbps(ticks, nowMs),
        .lastVerdict = lastVerdict,
        .callAccessEvidence = everProgressed_,
        .channelDelivered = everProgressed_,
    };
    const ChainCtx ctx = StallDecisionAssembly::ctx(chain, stallAudit(), inputs);
    const ChainDecision decision = NeverPlayedGate::apply(chain.decide(ctx), inputs.channelDelivered,
                                                          [this] { return parts_.refusals->checkAllowed(); });
    // Stored before the decision is passed on: the 1500 ms step in stallTick and onVerdictStarted
    // both read the context later, and each needs the one belonging to this stall.
    lastCtx_ = ctx;
    lastCtxStallAt_ = stallAt;
    pendingDecision_ = decision;
    StallDecisionAssembly::logDecision(ctx, decision, window.rho);
    stallProbe().onDecision(decision, stallAt);
    refreshStallCard();
}

// Runs from the main queue, some time after the test began, so the stall's age is worked out from
// lastCtxStallAt_ and the current uptime. Without a stored context the event is treated as a
// STALL.
void LiveSession::onVerdictStarted() {
    StallChain& chain = stallChain();
    const int64_t nowMs = services_.clock.uptimeMs();
    chain.onVerdictStarted(lastCtx_ ? lastCtx_->kind : EventKind::STALL, nowMs - lastCtxStallAt_,
                           lastCtxStallAt_);
    MeteredCounting::onTestStart(lastCtx_ && lastCtx_->metered, stallProbe().testSeq(), meteredOnce_,
                                 [this] { markMeteredVerdict(); });
}

void LiveSession::onVerdictResult(const StallProbeController::Outcome& outcome) {
    StallChain& chain = stallChain();
    // Bytes are charged before the outcome is looked at, since a cancelled test has used them too.
    // That is also why the chain is saved at the end in all cases.
    chain.budget.add(outcome.bytes);
    if (!outcome.cancelled) {
        if (outcome.verdict) {
            const auto [rKbps, rIsDefault] = stallShared_->required();
            const std::optional<SpeedReference::Stats> stats = stallShared_->stats();
            const VerdictClass cls = StallVerdictLogic::classify(
                *outcome.verdict, stats ? std::optional<double>(stats->p50) : std::nullopt, std::nullopt,
                rKbps, rIsDefault, outcome.slowRamp);
            // A carried test whose result was not shown leaves the episode and the log alone, but
            // its verdict is still remembered below as evidence for the next stall.
            if (!outcome.carriedUnshown) {
                chain.episode.onVerdict(cls.normalOrSufficient, outcome.verdict->lineMbps);
                chain.log.release();
            }
            lastVerdict_ = outcome.verdict;
            lastVerdictClass_ = cls;
            lastVerdictWall_ = services_.clock.wallMs();
            lastVerdictNet_ = netKeyNow_;
            stallGate().onFullTest(cls.normalOrSufficient);
        } else if (!outcome.carriedUnshown) {
            chain.episode.onUnmeasured();
        }
    }
    persistChain();
    refreshStallCard();
}

void LiveSession::persistChain() {
    applyHistoryClear();
    StallChain& chain = stallChain();
    services_.prefs.set(ByteBudget::PREFERENCE_KEY, chain.budget.encode());
    NetKeyPrivacy& privacy = SpeedRefStore::shared()->privacy();
    // The lock is held until the function returns, so the episode is encoded and stored under it.
    // The budget does not use the privacy keys and is written before.
    std::lock_guard guard(privacy.lock());
    services_.prefs.set(StallEpisode::PREFERENCE_KEY,
                        chain.episode.encode(services_.clock.wallMs(), privacy));
}

void LiveSession::applyHistoryClear() {
    if (!clearWatch_.changed(services_.prefs)) return;
    // The cleared episode would otherwise be written back with the next save.
    if (stallChain_) stallChain_->episode.close();
    resetAfterHistoryClear(reportStore_.get(), {stallGate_.get(), parts_.refusals->sentenceGate()});
}

// A stall that ends between its confirmation and 1500 ms, say at 1300, still has reach15Pending_
// set, and its provisional entry is abandoned. stallBeganAt_ is reset before the card is
// refreshed, so the card is worked out without a stall.
void LiveSession::endStall(int64_t nowMs, bool resumed) {
    StallChain& chain = stallChain();
    if (reach15Pending_) {
        reach15Pending_ = false;
        chain.episode.abandonProvisional();
    }
    chain.log.onStallEnded(nowMs);
    if (resumed) {
        stallProbe().onResumed();
    } else {
        stallProbe().onContextEnded();
    }
    stallBeganAt_ = -1;
    sentenceCache_.reset();
    if (resumed) scheduleReportCheck();
    refreshStallCard();
}

void LiveSession::stallContextChanged() {
    StallChain& chain = stallChain();
    const int64_t nowMs = services_.clock.uptimeMs();
    if (stallBeganAt_ >= 0) {
        chain.log.onStallEnded(nowMs);
        stallBeganAt_ = -1;
    }
    if (reach15Pending_) {
        reach15Pending_ = false;
        chain.episode.abandonProvisional();
    }
    // Read before the resets below, because whether the card was showing decides how the running
    // test is carried over.
    const bool shown = stallCard() && stallCard()->due && !locked();
    StallProbeController& probe = stallProbe();
    // This is where a context change differs from endStall: a running test may go on into the new
    // context. The probe hears that its context ended only when it was not carried over.
    if (probe.carryOver(shown)) {
        if (chain.onTestCarried(shown) && lastCtx_ && lastCtx_->metered &&
            meteredOnce_.firstTime(probe.testSeq()))
            markMeteredVerdict();
    } else {
        probe.onContextEnded();
    }
    stallRing_.reset();
    stallRate_.reset();
    chain.tracker.reset();
    lastProgressMono_ = nowMs;
    stallMediaStartAt_ = nowMs;
    cleanRunSince_ = -1;
    reportPlayingSince_ = -1;
    reportCheckAt_ = 0;
    sentenceCache_.reset();
    reportBox.set(std::nullopt);
    t2Cancel_->store(true);
    refreshStallCard();
}

void LiveSession::stallPathUpdate(const NetPath& path) {
    netTransport_ = reportTransportOf(NetPathWatch::transportOf(path));
    NetPathWatch::shared().update(path);
    const std::optional<std::string> key = NetPathWatch::keyOf(path);
    netMetered_ = NetPathWatch::meteredOf(path);
    stallShared_->setKey(key);
    StallChain& chain = stallChain();
    // Compares the new key with the episode's earlier one, so it has to come before the episode's
    // key is overwritten at the end.
    if (netWatch_.observe(key, chain.episode.netKey)) {
        parts_.refusals->onNetworkChanged();
        NetworkChangeFlow::apply(chain, stallProbe(), stallAudit(), stallGate()); // traces the change
    }
    netKeyNow_ = key;
    // An unknown key does not replace the episode's, which keeps the last known network through a
    // gap in the connection.
    if (NetKey::known(key)) chain.episode.netKey = key;
}

} // namespace ondrel
