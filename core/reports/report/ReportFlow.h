#pragma once

#include "core/health/connectivity/GatewayRtt.h"
#include "core/health/netpath/ReportTransport.h"
#include "core/health/netpath/WifiSnapshot.h"
#include "core/health/stall/ReportTrigger.h"
#include "core/health/trace/StallTrace.h"
#include "core/reports/report/ConnectionReport.h"
#include "core/reports/report/LoadedLatency.h"
#include "core/reports/report/ReportBoxEntry.h"
#include "core/reports/report/ReportBoxModel.h"
#include "core/reports/report/ReportBoxPolicy.h"
#include "core/reports/report/ReportInput.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

class ReportHistoryStore;

// From what the live session knows about a stall episode to a connection report: the evidence,
// the kind, a bad line booked in the history, the box policy and the trace line. No state; the
// store takes its own lock.
struct ReportFlow {
    struct Measured {
        ReportTrigger::Result trigger;
        std::vector<StallTrace> traces;
        ReportTransport transport = ReportTransport::OTHER;
        WifiSnapshot wifi;
        std::optional<GatewayRtt::Result> gateway;
        std::optional<double> channelMbps;
        std::optional<double> verdictLineMbps; // only from a fresh verdict
        std::optional<bool> verdictUsual;
        std::optional<bool> verdictChoppyOrLow;
        std::optional<double> baselineP50Mbps;
        bool ipv6Present = false;
        bool internetMeasured = true;
        std::vector<double> deliveryRatios;
        bool witnessLineNormal = false;
    };

    struct Env {
        bool a10Enabled = true;
        std::string networkKey; // the plain network key
        int64_t episodeId = 0;
        int64_t nowWallMs = 0;
        int64_t zoneOffsetMs = 0;
        int64_t playbackUninterruptedMs = 0;
        int64_t lastKeyAgoMs = 0;
        bool overlayOpen = false;
    };

    struct Outcome {
        ReportInput input;
        ReportVerdict verdict;
        ReportBoxPolicy::Decision decision;
        std::string networkKey;
        int64_t episodeId = 0;
        std::optional<ReportBoxEntry> boxEntry; // present exactly when the box is shown
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // A report check as the live session runs it: the outcome, and the box when it is shown.
    struct Check {
        Outcome outcome;
        std::optional<ReportBoxModel::Box> box;
    };

    // The re-decision after the second test, with the box to show in place of the one on screen.
    struct Redecided {
        ReportInput input;
        ReportVerdict verdict;
        std::optional<ReportBoxModel::Box> box;
    };

    static constexpr std::string_view TRACE_PREFIX = "OndrelPlayer ";

    static Outcome evaluate(const Measured& measured, const Env& env, ReportHistoryStore& store);
    // The second test merged and decided again; no box policy.
    static std::pair<ReportInput, ReportVerdict>
    rerunWithT2(const ReportInput& input, const LoadedLatency::Result& t2, const std::string& networkKey,
                int64_t episodeId, int64_t nowWallMs, int64_t zoneOffsetMs, ReportHistoryStore& store);
    // "K-110: rapor V2 (…) kutu=true neden=SHOW kayıt=true küme=3 kanal=2 wifi=… ağgeçidi=yok"
    static std::string logLine(const Outcome& outcome);
    // "K-110 T2: cf=…ms taban=…ms cΔ=… n=… → V2 (…)", absent values as "-".
    static std::string t2Line(const LoadedLatency::Result& t2, const ReportVerdict& verdict);
    // Both written to the trace with the "OndrelPlayer " prefix.
    static void trace(const Outcome& outcome);
    static void traceT2(const LoadedLatency::Result& t2, const ReportVerdict& verdict);

    // Starvation-like traces (A, A_CUT, K_CLIFF) among those that are not U; 0 without any.
    static double sameRingShare(std::span<const StallTrace> traces);
    // evaluate, its trace line, and the box of a shown report (no comfort mode, no dealer
    // path, touch).
    static Check check(const Measured& measured, const Env& env, ReportHistoryStore& store,
                       std::optional<std::string_view> lang, bool t2Allowed);
    // rerunWithT2, its trace line, and a new box: of the new kind when that shows one, else of
    // the kind on screen. networkKey is "?" when the session has none.
    static Redecided afterSecondTest(const ReportInput& kept, const LoadedLatency::Result& t2,
                                     ReportKind onScreen, const std::string& networkKey, int64_t episodeId,
                                     int64_t nowWallMs, int64_t zoneOffsetMs, ReportHistoryStore& store,
                                     std::optional<std::string_view> lang, bool t2Allowed);

    static void commitShown(const Outcome& outcome, ReportHistoryStore& store, int64_t zoneOffsetMs);
};

} // namespace ondrel
