/*
 * Turns the measurements of a stall episode into a report input, has it decided, books a bad line
 * and asks the box policy whether to show the result. check runs evaluate, traces the outcome and
 * builds the box; afterSecondTest does the same for a later loaded-latency result, without asking
 * the policy again. All lasting state sits in the ReportHistoryStore passed in. A shown box is not
 * recorded by check: the caller must pass the outcome to commitShown, or later checks will not
 * know of it.
 */
#include "core/reports/report/ReportFlow.h"

#include "core/base/NumberText.h"
#include "core/health/netpath/NetKey.h"
#include "core/reports/report/ReportHistoryStore.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

// Only these two kinds write a bad-line finding to the stored history; under other kinds a bad
// line still counts for the current decision.
bool booksLineBad(ReportKind kind) {
    return kind == ReportKind::V2 || kind == ReportKind::V3;
}

// The history keeps networks under their private key; one that cannot be had is counted under
// the unknown marker, which the stored history never holds.
std::string historyKey(const ReportHistoryStore& store, const std::string& networkKey) {
    return store.privateKey(networkKey).value_or(std::string(NetKey::UNKNOWN));
}

// The counts with the current finding added to a working copy; the stored history stays.
std::pair<int64_t, int64_t> countsWithCurrent(const ReportHistory& history, const std::string& key,
                                              int64_t episodeId, int64_t nowWallMs, int64_t zoneOffsetMs) {
    // Encoding and decoding gives an independent, bounded copy. Marking drops exact duplicates, so
    // an episode already booked today is not counted twice.
    ReportHistory copy = ReportHistory::decode(history.encode());
    copy.markLineBad(key, episodeId, nowWallMs, zoneOffsetMs);
    return copy.lineBadCounts(key, nowWallMs, zoneOffsetMs);
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

std::string orDash(const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : "-";
}

} // namespace

// U traces leave both the numerator and the denominator: A, U, K_CLIFF and one other clear trace
// give 2/3, not 2/4.
double ReportFlow::sameRingShare(std::span<const StallTrace> traces) {
    int64_t clear = 0;
    int64_t same = 0;
    for (const StallTrace t : traces) {
        if (t == StallTrace::U) continue;
        ++clear;
        if (t == StallTrace::A || t == StallTrace::A_CUT || t == StallTrace::K_CLIFF) ++same;
    }
    return clear == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(clear);
}

ReportFlow::Outcome ReportFlow::evaluate(const Measured& m, const Env& env, ReportHistoryStore& store) {
    // A snapshot from before this episode is booked. The counts and the box policy below both work
    // from it, so the later markLineBad cannot change their result.
    const ReportHistory history = store.history();

    std::vector<double> ratios;
    // NaN, infinite and negative ratios go first: NaN would break the ordering std::sort relies
    // on, and each of them would distort the median.
    for (const double r : m.deliveryRatios)
        if (std::isfinite(r) && r >= 0) ratios.push_back(r);
    std::sort(ratios.begin(), ratios.end());
    std::optional<double> deliveryMedian;
    int64_t deliveryLow = 0;
    if (!ratios.empty()) {
        const size_t n = ratios.size();
        // An even count averages the middle two: 0.5, 0.7, 0.8, 0.9 gives 0.75. Without usable
        // ratios the median stays empty rather than 0.
        deliveryMedian = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) * 0.5;
        deliveryLow = std::count_if(ratios.begin(), ratios.end(),
                                    [](double r) { return r < ConnectionReport::DELIVERY_LOW; });
    }

    ReportT1 t1 = ReportT1::NONE;
    // An empty optional compares unequal to true, so a missing verdict leaves NONE. If both flags
    // are set, the choppy or slow one wins.
    if (m.verdictChoppyOrLow == true) {
        t1 = ReportT1::WAVY_OR_SLOW;
    } else if (m.verdictUsual == true) {
        t1 = ReportT1::NORMAL;
    }

    std::optional<double> q;
    bool lineNormalProven = m.witnessLineNormal;
    if (m.verdictLineMbps) {
        // q is the measured line as a share of its usual speed: 20 Mbps against a median of 50
        // gives 0.4. A missing or zero baseline leaves it empty and avoids the division.
        if (m.baselineP50Mbps && *m.baselineP50Mbps > 0) q = *m.verdictLineMbps / *m.baselineP50Mbps;
        // A second way to prove the line normal, beside the witness: the verdict must be normal
        // and the speed must reach LINE_OK_X times the channel's rate. It can only raise the flag,
        // never clear it.
        if (t1 == ReportT1::NORMAL && m.channelMbps &&
            *m.verdictLineMbps >= ConnectionReport::LINE_OK_X * *m.channelMbps)
            lineNormalProven = true;
    }

    const auto cuts = std::count(m.traces.begin(), m.traces.end(), StallTrace::A_CUT);
    // Unlike sameRingShare, this divides by all traces, U included: A_CUT and U give 0.5 here but
    // 1.0 there.
    const double cutShare =
        m.traces.empty() ? 0.0 : static_cast<double>(cuts) / static_cast<double>(m.traces.size());
    const bool anyClear =
        std::any_of(m.traces.begin(), m.traces.end(), [](StallTrace t) { return t != StallTrace::U; });

    // The second argument needs at least three clusters and at least one trace that is not U, so
    // unclear traces alone cannot satisfy it.
    ReportInput input(m.trigger, m.trigger.clusterCount >= 3 && anyClear, sameRingShare(m.traces),
                      m.transport);
    input.wifi = m.wifi;
    input.gateway = m.gateway;
    input.channelMbps = m.channelMbps;
    input.t1 = t1;
    input.q = q;
    input.lineMbps = m.verdictLineMbps;
    input.cutTraceShare = cutShare;
    input.deliveryMedian = deliveryMedian;
    input.deliveryLowClusters = deliveryLow;
    input.lineNormalProven = lineNormalProven;
    input.internetMeasured = m.internetMeasured;
    input.ipv6Present = m.ipv6Present;

    // The snapshot holds private keys, so the plain key must be converted before it is compared
    // with entries.
    const std::string key = historyKey(store, env.networkKey);
    if (ConnectionReport::lineBad(input)) {
        // The counts include the current episode and must be in the input before decide runs,
        // since booking comes only after the kind is known.
        const auto [episodes, days] =
            countsWithCurrent(history, key, env.episodeId, env.nowWallMs, env.zoneOffsetMs);
        input = input.withLineBad(episodes, days);
    }

    const ReportVerdict verdict = ConnectionReport::decide(input);
    // The store converts the key itself, so it gets the plain one. For a network without a private
    // key it books nothing.
    if (ConnectionReport::lineBad(input) && booksLineBad(verdict.kind))
        store.markLineBad(env.networkKey, env.episodeId, env.nowWallMs, env.zoneOffsetMs);

    const ReportBoxPolicy::Decision decision = ReportBoxPolicy::decide(
        verdict, env.a10Enabled, key, env.episodeId, env.nowWallMs, env.zoneOffsetMs,
        env.playbackUninterruptedMs, env.lastKeyAgoMs, env.overlayOpen, history.boxes);
    std::optional<ReportBoxEntry> entry;
    // The entry also carries the plain key, because the store's addBox hashes it; passing the
    // private key would hash it twice.
    if (decision.show)
        entry = ReportBoxEntry{env.nowWallMs, env.networkKey, verdict.who(), verdict.kind, env.episodeId};
    return {input, verdict, decision, env.networkKey, env.episodeId, entry};
}

std::pair<ReportInput, ReportVerdict>
ReportFlow::rerunWithT2(const ReportInput& input, const LoadedLatency::Result& t2,
                        const std::string& networkKey, int64_t episodeId, int64_t nowWallMs,
                        int64_t zoneOffsetMs, ReportHistoryStore& store) {
    ReportInput merged = input.withT2(t2);
    const bool bad = ConnectionReport::lineBad(merged);
    // Counts are taken only when the second test is what makes the line bad; an input that was
    // already bad keeps the counts it came with. Episode 0 stands for no episode and is neither
    // counted nor booked.
    if (episodeId != 0 && bad && !ConnectionReport::lineBad(input)) {
        const auto [episodes, days] = countsWithCurrent(store.history(), historyKey(store, networkKey),
                                                        episodeId, nowWallMs, zoneOffsetMs);
        merged = merged.withLineBad(episodes, days);
    }
    const ReportVerdict verdict = ConnectionReport::decide(merged);
    // Booking an episode that evaluate already booked on the same day adds nothing, because the
    // history drops equal entries.
    if (episodeId != 0 && bad && booksLineBad(verdict.kind))
        store.markLineBad(networkKey, episodeId, nowWallMs, zoneOffsetMs);
    return {merged, verdict};
}

std::string ReportFlow::logLine(const Outcome& o) {
    std::string line = "K-110: rapor ";
    line += name(o.verdict.kind);
    line += " (" + o.verdict.reason + ") kutu=" + flag(o.decision.show);
    line += " neden=";
    line += ReportBoxPolicy::name(o.decision.reason);
    line += " kayıt=" + flag(o.decision.recordKept) + " ";
    line += "küme=" + std::to_string(o.input.trigger.clusterCount);
    line += " kanal=" + std::to_string(o.input.trigger.channelCount);
    line += " wifi=" + o.input.wifi.description() + " ağgeçidi=";
    // Three cases stay apart in the log: no gateway result, a result that is not known, and a
    // known one, whose p95 may still be missing.
    if (!o.input.gateway) {
        line += "yok";
    } else if (!o.input.gateway->known) {
        line += "bilinmiyor";
    } else {
        const GatewayRtt::Result& g = *o.input.gateway;
        line += "p95=" + (g.p95Ms ? std::to_string(*g.p95Ms) : std::string("null"));
        line += "ms kayıp=" + numtext::shortestWithPoint(g.loss);
    }
    return line;
}

std::string ReportFlow::t2Line(const LoadedLatency::Result& t2, const ReportVerdict& verdict) {
    std::string delta = "-";
    // The bound keeps the cast within int64_t, whose maximum is about 9.22e18. NaN fails the
    // comparison too and stays "-". Truncation is towards zero, so -3.7 is written as -3.
    if (t2.cDeltaMs && std::abs(*t2.cDeltaMs) < 9.0e18)
        delta = std::to_string(static_cast<int64_t>(std::trunc(*t2.cDeltaMs)));
    std::string line = "K-110 T2: cf=" + orDash(t2.cfLoadedP50Ms) + "ms taban=" + orDash(t2.cfIdleMs) +
                       "ms cΔ=" + delta + " n=" + std::to_string(t2.cfReplies) + " → ";
    line += name(verdict.kind);
    line += " (" + verdict.reason + ")";
    return line;
}

void ReportFlow::trace(const Outcome& outcome) {
    trace::log(std::string(TRACE_PREFIX) + logLine(outcome));
}

void ReportFlow::traceT2(const LoadedLatency::Result& t2, const ReportVerdict& verdict) {
    trace::log(std::string(TRACE_PREFIX) + t2Line(t2, verdict));
}

ReportFlow::Check ReportFlow::check(const Measured& measured, const Env& env, ReportHistoryStore& store,
                                    std::optional<std::string_view> lang, bool t2Allowed) {
    Check result{evaluate(measured, env, store), std::nullopt};
    trace(result.outcome);
    // A refused report is still traced, with its reason, but has no box.
    if (result.outcome.decision.show)
        result.box = ReportBoxModel::build(result.outcome.verdict.kind, result.outcome.input, lang, false,
                                           false, true, env.nowWallMs, env.zoneOffsetMs, t2Allowed);
    return result;
}

ReportFlow::Redecided ReportFlow::afterSecondTest(const ReportInput& kept, const LoadedLatency::Result& t2,
                                                  ReportKind onScreen, const std::string& networkKey,
                                                  int64_t episodeId, int64_t nowWallMs, int64_t zoneOffsetMs,
                                                  ReportHistoryStore& store,
                                                  std::optional<std::string_view> lang, bool t2Allowed) {
    auto [input, verdict] = rerunWithT2(kept, t2, networkKey, episodeId, nowWallMs, zoneOffsetMs, store);
    traceT2(t2, verdict);
    // The user is already looking at a box, so a new verdict without one keeps the old kind and
    // refreshes its content from the merged input.
    const ReportKind kind = verdict.showsBox() ? verdict.kind : onScreen;
    auto box =
        ReportBoxModel::build(kind, input, lang, false, false, true, nowWallMs, zoneOffsetMs, t2Allowed);
    return {std::move(input), std::move(verdict), std::move(box)};
}

void ReportFlow::commitShown(const Outcome& outcome, ReportHistoryStore& store, int64_t zoneOffsetMs) {
    // The entry is present only when the policy allowed the box, so a refused outcome can be
    // passed here without effect.
    if (outcome.boxEntry) store.addBox(*outcome.boxEntry, zoneOffsetMs);
}

} // namespace ondrel
