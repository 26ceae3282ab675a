#pragma once

#include "core/health/connectivity/GatewayRtt.h"
#include "core/health/netpath/ReportTransport.h"
#include "core/health/netpath/WifiSnapshot.h"
#include "core/health/stall/ReportTrigger.h"
#include "core/reports/report/LoadedLatency.h"
#include "core/reports/report/ReportKind.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// The evidence a connection report is decided on. The first four fields are fixed when it is
// made; the others start at their defaults.
struct ReportInput {
    ReportInput(ReportTrigger::Result trigger, bool evidenceSufficient, double sameRingShare,
                ReportTransport transport)
        : trigger(trigger)
        , evidenceSufficient(evidenceSufficient)
        , sameRingShare(sameRingShare)
        , transport(transport) {}

    ReportTrigger::Result trigger;
    bool evidenceSufficient;
    double sameRingShare; // 0..1: starvation-like traces among the clear ones
    ReportTransport transport;
    WifiSnapshot wifi;
    std::optional<GatewayRtt::Result> gateway; // one that is not known counts as absent
    std::optional<double> channelMbps;
    ReportT1 t1 = ReportT1::NONE;
    std::optional<double> q; // line rate over the network's usual rate
    std::optional<double> cDeltaMs;
    std::optional<double> lineMbps;
    double cutTraceShare = 0;
    std::optional<double> deliveryMedian;
    int64_t deliveryLowClusters = 0;
    bool lineNormalProven = false;
    int64_t lineBadEpisodes = 0;
    int64_t lineBadDistinctDays = 0;
    bool internetMeasured = true;
    bool ipv6Present = false;
    std::optional<int64_t> cIdleMs;
    std::optional<int64_t> cLoadedMs;

    ReportInput withLineBad(int64_t episodes, int64_t days) const;
    // The second test merged: its known gateway and whichever times it measured.
    ReportInput withT2(const LoadedLatency::Result& t2) const;

    friend bool operator==(const ReportInput&, const ReportInput&) = default;
};

} // namespace ondrel
