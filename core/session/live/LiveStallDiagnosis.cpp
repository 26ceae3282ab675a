/*
 * Follows live playback tick by tick, dates and confirms stalls, decides what to test and keeps
 * the verdicts. tick feeds engine samples into a ring and a rate estimate, opens or ends the stall
 * and calls onConfirmed once it has lasted 1000 ms. onConfirmed classifies the trace, lets the
 * chain decide and hands the decision to the probe, whose callbacks come back through the main
 * queue to onVerdictStarted and onVerdictResult. The chain, audit, gate and probe are created on
 * first use, and shared_ carries rate, network key and speed stats between these steps.
 * contextChanged and pathUpdate come in beside the tick and reset or re-key the same state.
 */
#include "core/session/live/LiveStallDiagnosis.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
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

#include <cmath>
#include <functional>
#include <mutex>

namespace ondrel {

LiveStallDiagnosis::LiveStallDiagnosis(Services services, Link link)
    : services_(std::move(services))
    , link_(std::move(link))
    , clearWatch_(services_.prefs) {}

// Brackets around an IPv6 literal are removed, so "[::1]" gives "::1". An empty host, empty
// brackets or an opening bracket without its partner gives no host at all.
std::optional<std::string> LiveStallDiagnosis::hostOf(const std::string& url) {
    std::string_view host = StreamAddress::parts(url).host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host.front() == '[') return std::nullopt;
    return std::string(host);
}

// The returned function may outlive this object. It therefore holds only a weak reference to
// alive_, and the check is made inside the posted job, just before self is used, not at the time
// of posting.
std::function<void()> LiveStallDiagnosis::onMain(std::function<void(LiveStallDiagnosis&)> work) {
    return [main = services_.main, alive = std::weak_ptr<char>(alive_), self = this, work = std::move(work)] {
        main->post([alive, self, work] {
            if (alive.lock()) work(*self);
        });
    };
}

// The lazy parts.

StallChain& LiveStallDiagnosis::chain() {
    if (!chain_) {
        chain_ = std::make_unique<StallChain>(services_.clock);
        const std::string key(ByteBudget::PREFERENCE_KEY);
        const std::optional<std::string> stored = services_.prefs.contains(key)
                                                      ? std::optional<std::string>(services_.prefs.text(key))
                                                      : std::nullopt;
        // The byte budget continues from the stored value, under the same key that persistChain
        // writes. With nothing stored, decode is given an empty optional.
        chain_->budget.decode(stored);
    }
    return *chain_;
}

std::shared_ptr<ConnectivityAudit> LiveStallDiagnosis::sharedAudit() {
    if (!audit_) {
        // Both addresses are settings, empty by default: without them the audit sends nothing.
        audit_ = std::make_shared<ConnectivityAudit>(
            services_.clock, ConnectivityAudit::primaryUrl(SpeedTestEndpoint::read(services_.prefs)),
            ConnectivityAudit::secondaryUrl(AuditEndpoint::read(services_.prefs)),
            ConnectivityProbe::over(ProbeSession::shared(), services_.clock), SpeedProbe::sharedBackoff());
    }
    return audit_;
}

ConnectivityAudit& LiveStallDiagnosis::audit() {
    return *sharedAudit();
}

SentenceGate& LiveStallDiagnosis::gate() {
    if (!gate_) gate_ = std::make_unique<SentenceGate>(services_.clock);
    return *gate_;
}

StallProbeController& LiveStallDiagnosis::probe() {
    if (!probe_) {
        // The runners capture shared_ itself and not this object, so a running test can read the
        // network key without depending on the lifetime of the diagnosis.
        const std::shared_ptr<StallShared> shared = shared_;
        probe_ = StallProbeController::make(StallProbeController::Setup{
            .runner = services_.parts.probes->fullTest(shared),
            .spawn = services_.spawn,
            .onChange = onMain([](LiveStallDiagnosis& self) { self.refreshCard(); }),
            .clock = &services_.clock,
            .checkRunner = ConnectivityAudit::checkRunner(sharedAudit(), [shared] { return shared->key(); }),
        });
        probe_->setOnVerdictStarted(onMain([](LiveStallDiagnosis& self) { self.onVerdictStarted(); }));
        // Written out by hand because onMain takes work without arguments. The outcome is copied
        // into the posted job, since the reference may be gone by the time the job runs; the alive
        // check is the same.
        probe_->setOnVerdictResult([main = services_.main, alive = std::weak_ptr<char>(alive_),
                                    self = this](const StallProbeController::Outcome& outcome) {
            main->post([alive, self, outcome] {
                if (alive.lock()) self->onVerdictResult(outcome);
            });
        });
    }
    return *probe_;
}

int64_t LiveStallDiagnosis::cid() const {
    return StallChannelId::of(link_.facts().channelId);
}

bool LiveStallDiagnosis::setting(std::string_view key, bool fallback) const {
    // The fallback applies only when the key is absent: a stored false wins over a fallback of
    // true.
    return services_.prefs.contains(key) ? services_.prefs.flag(key) : fallback;
}

void LiveStallDiagnosis::markMeteredVerdict() {
    MeteredVerdictDay::mark(services_.prefs, services_.clock.wallMs());
}

int LiveStallDiagnosis::meteredVerdictsToday() const {
    return static_cast<int>(MeteredVerdictDay::today(services_.prefs, services_.clock.wallMs()));
}

void LiveStallDiagnosis::addTestBytes(int64_t bytes) {
    chain().budget.add(bytes);
}

void LiveStallDiagnosis::onFullTest(bool normal) {
    gate().onFullTest(normal);
}

// The tick's stall step.

void LiveStallDiagnosis::tick() {
    // A cleared history has to take effect before this tick adds anything to the chain.
    applyHistoryClear();
    const Facts facts = link_.facts();
    const int64_t nowMs = services_.clock.uptimeMs();
    const PlaybackState::Kind state = services_.engine.state().kind();
    const StreamInfo& info = services_.engine.streamInfo();
    shared_->setBytes(info.readBytes);
    const bool progressing = state == PlaybackState::Kind::playing && nowMs - facts.lastProgressMono < 1000;

    // bufferAhead is in seconds, so 2.5 becomes 2500 ms. When the engine gives no figure, 1500 ms
    // is assumed while playback progresses and 0 otherwise.
    const int64_t bufferedMs = info.bufferAhead ? static_cast<int64_t>(std::llround(*info.bufferAhead * 1000))
                                                : (progressing ? 1500 : 0);
    const bool loading = state != PlaybackState::Kind::idle && state != PlaybackState::Kind::paused;
    // The ring does not yield a sample for every call, and the rate estimate learns only from
    // those it does yield.
    if (const std::optional<StallTick> tick =
            ring_.onTick(nowMs, info.readBytes, bufferedMs, loading, progressing))
        rate_.onTick(*tick);
    const StreamRate::Required required =
        rate_.effective(std::nullopt, std::nullopt,
                        info.videoH > 0 ? std::optional<int>(static_cast<int>(info.videoH)) : std::nullopt);
    shared_->setRequired({required.kbps, required.isDefault});

    // At least 1024 new bytes within one tick count as traffic. The baseline moves on every tick,
    // so 600 bytes in each of two ticks do not add up. A negative baseline means there is no
    // earlier reading, and a counter that falls back gives a negative difference and is ignored.
    if (lastBytesCum_ >= 0 && info.readBytes - lastBytesCum_ > 1023) lastBytesAt_ = nowMs;
    lastBytesCum_ = info.readBytes;

    // Archive and stopped playback still update the byte and rate figures above, but take no part
    // in stall detection.
    if (facts.archive || facts.stopped) return;
    if (state == PlaybackState::Kind::paused) {
        // A pause ends the stall without counting as a recovery, so the probe is told that the
        // context ended and not that playback resumed.
        if (beganAt_ >= 0) endStall(nowMs, false);
        link_.interrupted();
        return;
    }

    bool stalled = false;
    // A channel that has never progressed cannot stall here. Opening, buffering and ended count at
    // once; in other states, such as playing, a full second without progress is needed.
    if (facts.everProgressed && !facts.refusalStopped) {
        if (state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering ||
            state == PlaybackState::Kind::ended) {
            stalled = true;
        } else {
            stalled = nowMs - facts.lastProgressMono >= 1000;
        }
    }

    bool healthy = false;
    StallChain& chain = this->chain();
    if (stalled) {
        if (beganAt_ < 0) {
            // Dated back to the last progress.
            beganAt_ = facts.lastProgressMono;
            ++id_;
            link_.interrupted();
            chain.episode.onStallEvent();
        }
        // Remembering the start time makes confirmation happen once per stall. With last progress
        // at 10,000 and the engine still reporting playing, the tick at 11,000 opens the stall
        // dated 10,000 and confirms it at once; the 1500 ms step follows at 11,500.
        if (nowMs - beganAt_ >= 1000 && confirmedFor_ != beganAt_) {
            confirmedFor_ = beganAt_;
            onConfirmed(facts, beganAt_, nowMs);
            reach15Pending_ = true;
        }
        if (reach15Pending_ && nowMs - beganAt_ >= 1500) {
            reach15Pending_ = false;
            // Only a decision context made for this very stall may be counted. Without one, the
            // provisional part of the episode is given up.
            if (!lastCtx_ || lastCtxStallAt_ != beganAt_) {
                chain.episode.abandonProvisional();
            } else {
                // onStallReached comes first because it must run for every stall that gets here,
                // metered or not. The test's sequence number goes to the same meteredOnce_ that
                // onVerdictStarted and contextChanged use, so that one test is not marked from
                // several places.
                if (chain.onStallReached(*lastCtx_) && lastCtx_->metered &&
                    meteredOnce_.firstTime(probe().testSeq()))
                    markMeteredVerdict();
                persistChain();
            }
        }
        cleanRunSince_ = -1;
        chain.witnesses.cleanEnd();
    } else {
        if (beganAt_ >= 0) endStall(nowMs, true);
        if (progressing && facts.firstFrameSeen) {
            anyChannelPlayedSinceStart_ = true;
            playedThisSession_.insert(facts.channelId);
            link_.playing(nowMs);
            if (cleanRunSince_ < 0) cleanRunSince_ = nowMs;
            healthy = true;
        } else {
            cleanRunSince_ = -1;
        }
    }

    StallProbeController& probe = this->probe();
    // Five seconds of unbroken progress on the new media end a test carried over from the previous
    // one. carried() is asked again below because the test may just have been ended.
    if (cleanRunSince_ >= 0 && nowMs - cleanRunSince_ >= 5000 && probe.carried()) probe.endCarried();
    if (probe.carried()) probe.cancelCarriedIfNoSignal(nowMs - mediaStartAt_, facts.firstFrameSeen);

    // Health is credited at most once a second, and the 1000 passed to onHealthy matches this
    // interval. Change one and the other must follow. What counts is the state on this tick, not
    // over the whole second.
    if (nowMs - healthyAt_ >= 1000) {
        healthyAt_ = nowMs;
        if (healthy) {
            chain.witnesses.cleanStart(netKeyNow_.value_or(std::string(NetKey::UNKNOWN)),
                                       StallChannelId::of(facts.channelId), hostOf(facts.currentRaw),
                                       required.kbps);
            chain.episode.onHealthy(1000);
        }
    }

    link_.reportTick(nowMs);
    // The card is refreshed on every tick while it is visible or the probe is busy, so its figures
    // keep moving.
    if (services_.card() || probe.phase() != StallProbeController::Phase::IDLE) refreshCard();
}

void LiveStallDiagnosis::onConfirmed(const Facts& facts, int64_t stallAt, int64_t nowMs) {
    StallChain& chain = this->chain();
    const auto [rKbps, rIsDefault] = shared_->required();
    const std::vector<StallTick> ticks = ring_.snapshot();
    const TraceWindow window = StallTraceWindow::classify(ticks, rKbps, rIsDefault);

    const int64_t wallNow = services_.clock.wallMs();
    // An HTTP status of 400 or above blames the source only if it is at most 10 seconds old by the
    // wall clock, the clock lastHttpAt is compared on.
    const bool hardSource = facts.lastHttpAt >= 0 && wallNow - facts.lastHttpAt <= 10'000 && facts.lastHttp &&
                            *facts.lastHttp >= 400;
    const std::optional<double> bufferAhead = services_.engine.streamInfo().bufferAhead;
    TraceSignals signals;
    signals.osNetworkDown = !facts.online;
    signals.hardSourceError = hardSource;
    // An unknown buffer counts as empty here, unlike the 1500 ms that tick may assume for the
    // ring.
    signals.bufferedMs = bufferAhead ? static_cast<int64_t>(*bufferAhead * 1000) : 0;
    signals.window = window;
    const StallTrace trace = StallTraceClassifier::classify(signals);
    chain.tracker.note(trace, nowMs);
    lastTrace_ = trace;

    bool ownCaused = false;
    // The app's own background work may have taken the bandwidth. The stall is put down to it if
    // work was running and had to be cancelled, or ended at most 3000 ms ago: an end at 7,000
    // still counts at 9,500. A negative end time means there was none.
    if (link_.cancelBackground()) {
        ownCaused = true;
    } else {
        const int64_t bgEnd = link_.backgroundEndedAt();
        ownCaused = bgEnd >= 0 && nowMs - bgEnd <= 3000;
    }

    std::shared_ptr<SpeedRefStore> speedRefs = SpeedRefStore::shared();
    // These stats are kept in shared_ until the test ends, when onVerdictResult reads their median
    // to classify the measured speed.
    shared_->setStats(speedRefs->stats(netKeyNow_));
    const bool accessProof = facts.online && lastBytesAt_ > 0 && nowMs - lastBytesAt_ <= 10'000;
    const std::optional<std::string> host = hostOf(facts.currentRaw);
    const int64_t channelId = StallChannelId::of(facts.channelId);
    // The log receives a hash of the stream address in place of the address itself.
    chain.log.onStall(channelId, host, trace, ownCaused, false, nowMs, false,
                      std::to_string(std::hash<std::string>{}(facts.currentUrl)),
                      std::max<int64_t>(0, nowMs - stallAt), stallAt);

    std::optional<StallInputs::LastVerdict> lastVerdict;
    // Wall time below 1 means that no verdict has been stored yet. Age and network go along with
    // the verdict so that its use can be judged against the present situation.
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
        .netKey = netKeyNow_,
        .rKbps = rKbps,
        .lastVerdict = lastVerdict,
        .channelDelivered = facts.everProgressed,
        .facts =
            ChainCtx{
                .kind = EventKind::STALL,
                .trace = trace,
                .accessProof = accessProof,
                .warmup = false,
                .ownCaused = ownCaused,
                .chanPlayedThisSession = playedThisSession_.contains(facts.channelId),
                .anyChannelPlayedSinceStart = anyChannelPlayedSinceStart_,
                .metered = netMetered_,
                .meteredVerdictsToday = meteredVerdictsToday(),
                .meteredTestAllowed = setting("st_metered_test", false),
                .host = host,
                .channelId = channelId,
                .measureEnabled = setting("st_measure", true),
                .backoffBlocked = backoff && backoff->blocked(),
                .deliveryKbps = ServerDelivery::rateKbps(ticks, nowMs),
                .rIsDefault = rIsDefault,
                .callAccessEvidence = facts.everProgressed,
            },
    };
    const ChainCtx ctx = StallDecisionAssembly::ctx(chain, audit(), inputs);
    const ChainDecision decision = NeverPlayedGate::apply(chain.decide(ctx), inputs.channelDelivered, [this] {
        return services_.parts.refusals->checkAllowed();
    });
    // Stored before the probe hears of the decision, because onVerdictStarted and the 1500 ms step
    // in tick work from this context. lastCtxStallAt_ ties it to one stall.
    lastCtx_ = ctx;
    lastCtxStallAt_ = stallAt;
    pendingDecision_ = decision;
    StallDecisionAssembly::logDecision(ctx, decision, window.rho);
    probe().onDecision(decision, stallAt);
    refreshCard(facts);
}

void LiveStallDiagnosis::onVerdictStarted() {
    StallChain& chain = this->chain();
    const int64_t nowMs = services_.clock.uptimeMs();
    // The second argument is the age of the stall when the test began. Without a context the event
    // is treated as an ordinary stall.
    chain.onVerdictStarted(lastCtx_ ? lastCtx_->kind : EventKind::STALL, nowMs - lastCtxStallAt_,
                           lastCtxStallAt_);
    MeteredCounting::onTestStart(lastCtx_ && lastCtx_->metered, probe().testSeq(), meteredOnce_,
                                 [this] { markMeteredVerdict(); });
}

void LiveStallDiagnosis::onVerdictResult(const StallProbeController::Outcome& outcome) {
    StallChain& chain = this->chain();
    // Bytes are charged to the budget even for a cancelled test, since the traffic was used all
    // the same.
    chain.budget.add(outcome.bytes);
    if (!outcome.cancelled) {
        if (outcome.verdict) {
            const auto [rKbps, rIsDefault] = shared_->required();
            const std::optional<SpeedReference::Stats> stats = shared_->stats();
            const VerdictClass cls = StallVerdictLogic::classify(
                *outcome.verdict, stats ? std::optional<double>(stats->p50) : std::nullopt, std::nullopt,
                rKbps, rIsDefault, outcome.slowRamp);
            // A carried test that was never shown leaves the episode and the log alone, but its
            // verdict is still stored below and can inform later decisions.
            if (!outcome.carriedUnshown) {
                chain.episode.onVerdict(cls.normalOrSufficient, outcome.verdict->lineMbps);
                chain.log.release();
            }
            lastVerdict_ = outcome.verdict;
            lastVerdictClass_ = cls;
            lastVerdictWall_ = services_.clock.wallMs();
            // The verdict is filed under the network known now, which later stalls compare with
            // their own.
            lastVerdictNet_ = netKeyNow_;
            gate().onFullTest(cls.normalOrSufficient);
        } else if (!outcome.carriedUnshown) {
            chain.episode.onUnmeasured();
        }
    }
    persistChain();
    refreshCard();
}

void LiveStallDiagnosis::persistChain() {
    applyHistoryClear();
    StallChain& chain = this->chain();
    services_.prefs.set(ByteBudget::PREFERENCE_KEY, chain.budget.encode());
    NetKeyPrivacy& privacy = SpeedRefStore::shared()->privacy();
    // The lock is held over both encoding and saving, as the encoding works with the shared
    // privacy object.
    std::lock_guard guard(privacy.lock());
    services_.prefs.set(StallEpisode::PREFERENCE_KEY,
                        chain.episode.encode(services_.clock.wallMs(), privacy));
}

void LiveStallDiagnosis::applyHistoryClear() {
    if (!clearWatch_.changed(services_.prefs)) return;
    // The cleared episode would otherwise be written back with the next save.
    if (chain_) chain_->episode.close();
    resetAfterHistoryClear(link_.historyStore(), {gate_.get(), services_.parts.refusals->sentenceGate()});
}

void LiveStallDiagnosis::endStall(int64_t nowMs, bool resumed) {
    StallChain& chain = this->chain();
    // The stall ended before the 1500 ms mark, for example confirmed at 1000 ms and over at 1300
    // ms, so its provisional entry must not stay in the episode.
    if (reach15Pending_) {
        reach15Pending_ = false;
        chain.episode.abandonProvisional();
    }
    chain.log.onStallEnded(nowMs);
    if (resumed) {
        probe().onResumed();
    } else {
        probe().onContextEnded();
    }
    // Cleared before the refresh, so the stall no longer counts as running by then.
    beganAt_ = -1;
    sentenceCache_.reset();
    if (resumed) link_.resumed();
    refreshCard();
}

// Closes the old channel's stall step by step and not through endStall, because that would end the
// probe's context before carryOver could keep a running test alive.
void LiveStallDiagnosis::contextChanged() {
    StallChain& chain = this->chain();
    const int64_t nowMs = services_.clock.uptimeMs();
    if (beganAt_ >= 0) {
        chain.log.onStallEnded(nowMs);
        beganAt_ = -1;
    }
    if (reach15Pending_) {
        reach15Pending_ = false;
        chain.episode.abandonProvisional();
    }
    // Read before the probe and card change. A card that is due but hidden behind the lock does
    // not count as shown.
    const bool shown = services_.card() && services_.card()->due && !link_.facts().locked;
    StallProbeController& probe = this->probe();
    if (probe.carryOver(shown)) {
        if (chain.onTestCarried(shown) && lastCtx_ && lastCtx_->metered &&
            meteredOnce_.firstTime(probe.testSeq()))
            markMeteredVerdict();
    } else {
        probe.onContextEnded();
    }
    // Samples of the old media must not shape the required rate or trace of the new one.
    ring_.reset();
    rate_.reset();
    chain.tracker.reset();
    mediaStartAt_ = nowMs;
    cleanRunSince_ = -1;
    // id_ grows only when a stall begins, so the cached sentence would still match the old number
    // if it were not dropped here.
    sentenceCache_.reset();
    link_.contextEnded();
    refreshCard();
}

void LiveStallDiagnosis::pathUpdate(const NetPath& path) {
    netTransport_ = reportTransportOf(NetPathWatch::transportOf(path));
    NetPathWatch::shared().update(path);
    const std::optional<std::string> key = NetPathWatch::keyOf(path);
    netMetered_ = NetPathWatch::meteredOf(path);
    shared_->setKey(key);
    StallChain& chain = this->chain();
    // The new key is compared with the episode's key, so the episode must not be updated before
    // this call.
    if (netWatch_.observe(key, chain.episode.netKey)) {
        services_.parts.refusals->onNetworkChanged();
        NetworkChangeFlow::apply(chain, probe(), audit(), gate()); // traces the change
    }
    netKeyNow_ = key;
    // An unknown key is not stored in the episode, so after a short gap the next path is still
    // compared with the last known network.
    if (NetKey::known(key)) chain.episode.netKey = key;
}

} // namespace ondrel
