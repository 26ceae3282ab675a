/*
 * Decides from measured values which report verdict applies, keeping no state between calls.
 * decide() first drops cases with too little to go on, then lets rateHome() judge the home
 * network, and only then looks at the internet line and the delivery. The order matters: a line or
 * delivery fault is blamed only after the home network has been rated, and a home that is measured
 * but not proven good ends in V0.
 */
#include "core/reports/report/ConnectionReport.h"

namespace ondrel {

namespace {

enum class Home { WIFI_WEAK, BAND_24, IN_ORDER, UNKNOWN, NOT_PROVEN };

// A gateway counts only when it is known and carries its 95th percentile; a known one without
// it (never produced by the gateway evaluation) cannot prove anything and counts as none.
const GatewayRtt::Result* usableGateway(const ReportInput& in) {
    if (!in.gateway || !in.gateway->known || !in.gateway->p95Ms) return nullptr;
    return &*in.gateway;
}

bool cleanGateway(const GatewayRtt::Result& g) {
    return *g.p95Ms < GatewayRtt::G_P95_OK_MS && g.loss == 0;
}

// Looks for a proven weakness first, because that can be shown by the line result or the cuts even
// without a usable gateway. Only afterwards does a missing gateway lead to UNKNOWN.
Home rateHome(const ReportInput& in) {
    using CR = ConnectionReport;
    const GatewayRtt::Result* gateway = usableGateway(in);
    const WifiSnapshot& w = in.wifi;
    if (in.transport == ReportTransport::WIFI) {
        const bool weakSignal = w.rssiDbm && *w.rssiDbm < CR::RSSI_WEAK_DBM;
        // With a channel of 8 Mbit/s a link below 24 is weak, while `goodLink` further down needs
        // at least 32. Values in between prove neither.
        const bool weakLink = w.linkMbps && in.channelMbps && *in.channelMbps * CR::LINK_WEAK_X > *w.linkMbps;
        const bool badGateway =
            gateway && (*gateway->p95Ms >= GatewayRtt::G_P95_BAD_MS || gateway->loss >= GatewayRtt::LOSS_BAD);
        // A poor radio value alone is not enough; a symptom must accompany it. Exactly half of the
        // cuts is not yet a majority.
        if ((w.band() == WifiBand::B24 || weakLink || weakSignal) &&
            (badGateway || in.t1 == ReportT1::WAVY_OR_SLOW || in.cutTraceShare > CR::CUT_MAJORITY))
            return weakSignal || weakLink ? Home::WIFI_WEAK : Home::BAND_24;
    }
    if (!gateway) return Home::UNKNOWN;
    switch (in.transport) {
    case ReportTransport::OTHER:
        return Home::UNKNOWN;
    case ReportTransport::LAN:
        return cleanGateway(*gateway) ? Home::IN_ORDER : Home::NOT_PROVEN;
    case ReportTransport::WIFI:
        break;
    }
    // Missing values give UNKNOWN, not NOT_PROVEN: decide() can still reach V2 from UNKNOWN when
    // the line is bad.
    if (!w.rssiDbm || !w.linkMbps || !in.channelMbps) return Home::UNKNOWN;
    const bool goodSignal =
        w.band() == WifiBand::B5 || w.band() == WifiBand::B6 || *w.rssiDbm >= CR::RSSI_OK_DBM;
    const bool goodLink = *w.linkMbps >= *in.channelMbps * CR::LINK_OK_X;
    return goodSignal && goodLink && cleanGateway(*gateway) ? Home::IN_ORDER : Home::NOT_PROVEN;
}

} // namespace

bool ConnectionReport::lineBad(const ReportInput& in) {
    // One sign is enough, and an absent value counts as no sign.
    return (in.q && *in.q < LINE_BAD_Q) || in.t1 == ReportT1::WAVY_OR_SLOW ||
           (in.cDeltaMs && *in.cDeltaMs >= LINE_BAD_CDELTA_MS);
}

ReportVerdict ConnectionReport::decide(const ReportInput& in) {
    const auto verdict = [&in](ReportKind kind, const char* reason) {
        return ReportVerdict{kind, in.ipv6Present, reason};
    };
    if (!in.trigger.pattern() || !in.trigger.ongoing) return verdict(ReportKind::V0, "no R");
    if (!in.evidenceSufficient) return verdict(ReportKind::V0, "evidence");
    if (in.sameRingShare < SAME_RING_MIN) return verdict(ReportKind::V0, "mixed ring");
    switch (rateHome(in)) {
    case Home::WIFI_WEAK:
        return verdict(ReportKind::V1A, "home weak W2/W3");
    case Home::BAND_24:
        return verdict(ReportKind::V1B, "home weak W1");
    case Home::IN_ORDER:
        if (lineBad(in)) {
            // Both counts are needed, so two bad episodes on a single day still give V2.
            if (in.internetMeasured && in.lineBadEpisodes >= ISP_MIN_EPISODES &&
                in.lineBadDistinctDays >= ISP_MIN_DAYS)
                return verdict(ReportKind::V3, "line bad, recurring");
            return verdict(ReportKind::V2, "line bad, first time");
        }
        // A missing rate does not block V4. When both are known, a 10 Mbit/s channel needs a line
        // of at least 13.
        if (in.deliveryMedian && *in.deliveryMedian < DELIVERY_LOW && in.lineNormalProven &&
            in.deliveryLowClusters >= 2 &&
            (!in.lineMbps || !in.channelMbps || !(*in.channelMbps * LINE_OK_X > *in.lineMbps)))
            return verdict(ReportKind::V4, "home ok, line normal, delivery low");
        return verdict(ReportKind::V5, "none");
    case Home::UNKNOWN:
        if (lineBad(in)) return verdict(ReportKind::V2, "home unknown, line bad: question only");
        return verdict(ReportKind::V0, "home unknown");
    case Home::NOT_PROVEN:
        return verdict(ReportKind::V0, "home not proven");
    }
    return verdict(ReportKind::V0, "home not proven");
}

} // namespace ondrel
