/*
 * Checks how a ReportInput becomes a verdict of kind and reason, mainly through one table of
 * boundary cases. Each row holds a function that builds its input and the expected result. One
 * test runs the rows as they are and another runs them again with the IPv6 flag set, so a new row
 * is covered by both. The remaining tests pin the line check on its own, the conversions between
 * enums and names, and the merging of later measurements into an existing input.
 */
#include "core/reports/report/ConnectionReport.h"

#include "ReportFixtures.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;

namespace {

// One table row. The input is a function, not a value, so each test gets a fresh ReportInput that
// it may change without affecting the other test. The label appears only in failure traces.
struct Case {
    const char* label;
    std::function<ReportInput()> input;
    ReportKind kind;
    const char* reason;
};

// Starts from a LAN input whose gateway passes the home check, so a row states only what differs.
// The change runs last and can therefore override the gateway set here.
ReportInput lan(std::function<void(ReportInput&)> change = {}) {
    ReportInput in = passingInput(ReportTransport::LAN);
    in.gateway = gateway(14, 0);
    // A row without a change leaves the function empty, and calling an empty std::function throws.
    if (change) change(in);
    return in;
}

// Wi-Fi counterpart of lan(). The gateway value of 10 without loss is good, so the radio values
// decide unless a row replaces it. Link is compared with channel as a ratio: 40 on 10 is 4 times
// and passes, while 39 on 10 is 3.9 times and gives "home not proven".
ReportInput wifi(int freq, int rssi, int link, double channel,
                 std::function<void(ReportInput&)> change = {}) {
    ReportInput in = passingInput(ReportTransport::WIFI);
    in.wifi = WifiSnapshot{freq, rssi, link};
    in.channelMbps = channel;
    in.gateway = gateway(10, 0);
    if (change) change(in);
    return in;
}

const Case CASES[] = {
    {"no pattern",
     [] {
         return ReportInput({false, false, true, 3, 2, 0}, true, 1, ReportTransport::LAN);
     },
     ReportKind::V0, "no R"},
    {"pattern over",
     [] {
         // Both pattern flags are set here, but the third flag is false, and that alone is enough
         // for "no R".
         return ReportInput({true, true, false, 3, 2, 0}, true, 1, ReportTransport::LAN);
     },
     ReportKind::V0, "no R"},
    {"r2 alone passes",
     [] {
         // The second flag is enough without the first, as long as the third is true.
         ReportInput in({false, true, true, 3, 1, 0}, true, 1, ReportTransport::LAN);
         in.gateway = gateway(14, 0);
         return in;
     },
     ReportKind::V5, "none"},
    {"thin evidence", [] { return ReportInput(firedTrigger(), false, 1, ReportTransport::LAN); },
     ReportKind::V0, "evidence"},
    {"ring 0.599", [] { return ReportInput(firedTrigger(), true, 0.599, ReportTransport::LAN); },
     ReportKind::V0, "mixed ring"},
    {"ring 0.6 passes",
     [] {
         // Unlike the 0.599 row, this one gets past the ring check, so it needs a good gateway to
         // reach V5.
         ReportInput in(firedTrigger(), true, 0.6, ReportTransport::LAN);
         in.gateway = gateway(14, 0);
         return in;
     },
     ReportKind::V5, "none"},
    // A comparison with not-a-number is false, so it is not below the bar.
    {"ring not a number", [] { return ReportInput(firedTrigger(), true, NAN, ReportTransport::LAN); },
     ReportKind::V0, "home unknown"},
    // The desktop app: no Wi-Fi reading, no gateway.
    {"wifi empty, line bad",
     [] {
         ReportInput in = passingInput(ReportTransport::WIFI);
         // An unknown home does not hide a bad line: the verdict rises from V0, as in the next
         // row, to V2.
         in.t1 = ReportT1::WAVY_OR_SLOW;
         return in;
     },
     ReportKind::V2, "home unknown, line bad: question only"},
    {"wifi empty, line fine", [] { return passingInput(ReportTransport::WIFI); }, ReportKind::V0,
     "home unknown"},
    {"other, line bad",
     [] {
         ReportInput in = passingInput(ReportTransport::OTHER);
         // The gateway is well inside the LAN limit, yet the home stays unknown, because the
         // transport is neither LAN nor Wi-Fi.
         in.gateway = gateway(5, 0);
         in.q = 0.2;
         return in;
     },
     ReportKind::V2, "home unknown, line bad: question only"},
    {"unknown gateway is none",
     [] { return lan([](ReportInput& in) { in.gateway = gateway(5, 0, false); }); }, ReportKind::V0,
     "home unknown"},
    {"known gateway without p95 is none",
     [] { return lan([](ReportInput& in) { in.gateway->p95Ms.reset(); }); }, ReportKind::V0, "home unknown"},
    {"lan p95 15", [] { return lan([](ReportInput& in) { in.gateway = gateway(15, 0); }); }, ReportKind::V0,
     "home not proven"},
    {"lan with loss", [] { return lan([](ReportInput& in) { in.gateway = gateway(5, 0.01); }); },
     ReportKind::V0, "home not proven"},
    {"lan q 0.5 is not bad", [] { return lan([](ReportInput& in) { in.q = 0.5; }); }, ReportKind::V5, "none"},
    {"lan q below 0.5", [] { return lan([](ReportInput& in) { in.q = 0.49; }); }, ReportKind::V2,
     "line bad, first time"},
    {"lan cDelta 100 is bad", [] { return lan([](ReportInput& in) { in.cDeltaMs = 100.0; }); },
     ReportKind::V2, "line bad, first time"},
    {"lan cDelta 99.9", [] { return lan([](ReportInput& in) { in.cDeltaMs = 99.9; }); }, ReportKind::V5,
     "none"},
    {"recurring",
     [] {
         return lan([](ReportInput& in) {
             in.t1 = ReportT1::WAVY_OR_SLOW;
             // Two episodes on two distinct days are enough for V3. The next two rows each break
             // one condition and fall back to V2.
             in.lineBadEpisodes = 2;
             in.lineBadDistinctDays = 2;
         });
     },
     ReportKind::V3, "line bad, recurring"},
    {"recurring needs a measured line",
     [] {
         return lan([](ReportInput& in) {
             in.t1 = ReportT1::WAVY_OR_SLOW;
             in.lineBadEpisodes = 2;
             in.lineBadDistinctDays = 2;
             in.internetMeasured = false;
         });
     },
     ReportKind::V2, "line bad, first time"},
    {"recurring on one day only",
     [] {
         return lan([](ReportInput& in) {
             // More episodes than in the V3 row, but all on one day, so the day count decides.
             in.t1 = ReportT1::WAVY_OR_SLOW;
             in.lineBadEpisodes = 3;
             in.lineBadDistinctDays = 1;
         });
     },
     ReportKind::V2, "line bad, first time"},
    {"delivery low, 20 on 10",
     [] {
         return lan([](ReportInput& in) {
             in.deliveryMedian = 0.7;
             in.deliveryLowClusters = 2;
             in.lineNormalProven = true;
             // The line rate is 2 times the channel rate, enough to rule the line out as the cause
             // of low delivery. At 12 on 10, only 1.2 times, the next row gives V5.
             in.lineMbps = 20;
             in.channelMbps = 10;
         });
     },
     ReportKind::V4, "home ok, line normal, delivery low"},
    {"delivery low, 12 on 10",
     [] {
         return lan([](ReportInput& in) {
             in.deliveryMedian = 0.7;
             in.deliveryLowClusters = 2;
             in.lineNormalProven = true;
             in.lineMbps = 12;
             in.channelMbps = 10;
         });
     },
     ReportKind::V5, "none"},
    {"delivery low, no line rate",
     [] {
         return lan([](ReportInput& in) {
             in.deliveryMedian = 0.7;
             in.deliveryLowClusters = 2;
             in.lineNormalProven = true;
             // With lineMbps left unset the ratio cannot be formed, and the missing value does not
             // block V4.
             in.channelMbps = 10;
         });
     },
     ReportKind::V4, "home ok, line normal, delivery low"},
    {"delivery low, one cluster",
     [] {
         return lan([](ReportInput& in) {
             in.deliveryMedian = 0.7;
             // One low cluster is too few, even with the same median of 0.7 that leads to V4 with
             // two.
             in.deliveryLowClusters = 1;
             in.lineNormalProven = true;
         });
     },
     ReportKind::V5, "none"},
    {"delivery low, line not proven",
     [] {
         return lan([](ReportInput& in) {
             in.deliveryMedian = 0.7;
             in.deliveryLowClusters = 2;
         });
     },
     ReportKind::V5, "none"},
    {"5 GHz stands in for the signal", [] { return wifi(5180, -80, 40, 10); }, ReportKind::V5, "none"},
    {"5 GHz, weak signal, choppy line",
     [] { return wifi(5180, -80, 40, 10, [](ReportInput& in) { in.t1 = ReportT1::WAVY_OR_SLOW; }); },
     ReportKind::V1A, "home weak W2/W3"},
    {"2.4 GHz at -67", [] { return wifi(2437, -67, 40, 10); }, ReportKind::V5, "none"},
    {"2.4 GHz at -68", [] { return wifi(2437, -68, 40, 10); }, ReportKind::V0, "home not proven"},
    {"2.4 GHz at -67, choppy line",
     [] { return wifi(2437, -67, 40, 10, [](ReportInput& in) { in.t1 = ReportT1::WAVY_OR_SLOW; }); },
     ReportKind::V1B, "home weak W1"},
    {"2.4 GHz, cut share 0.5 skips the first check",
     [] { return wifi(2437, -60, 40, 10, [](ReportInput& in) { in.cutTraceShare = 0.5; }); }, ReportKind::V5,
     "none"},
    {"2.4 GHz, cut majority",
     [] { return wifi(2437, -60, 40, 10, [](ReportInput& in) { in.cutTraceShare = 0.51; }); },
     ReportKind::V1B, "home weak W1"},
    {"weak link with a bad gateway",
     [] { return wifi(5180, -50, 29, 10, [](ReportInput& in) { in.gateway = gateway(30, 0); }); },
     ReportKind::V1A, "home weak W2/W3"},
    {"link below 4x is not proven", [] { return wifi(5180, -50, 39, 10); }, ReportKind::V0,
     "home not proven"},
    {"wifi without rssi",
     [] { return wifi(5180, -50, 40, 10, [](ReportInput& in) { in.wifi.rssiDbm.reset(); }); }, ReportKind::V0,
     "home unknown"},
};

} // namespace

TEST(ConnectionReport, DecisionTable) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.label);
        const ReportVerdict v = ConnectionReport::decide(c.input());
        // Comparing names instead of enum values makes a failure print readable text.
        EXPECT_EQ(name(v.kind), name(c.kind));
        EXPECT_EQ(v.reason, c.reason);
        EXPECT_FALSE(v.ipv6InfoLine);
    }
}

// The IPv6 line is independent of the verdict, so it must appear even for V0 rows that stop at the
// earliest checks.
TEST(ConnectionReport, Ipv6FlagRidesOnEveryVerdict) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.label);
        ReportInput in = c.input();
        in.ipv6Present = true;
        EXPECT_TRUE(ConnectionReport::decide(in).ipv6InfoLine);
    }
}

TEST(ConnectionReport, LineTest) {
    ReportInput in = passingInput();
    EXPECT_FALSE(ConnectionReport::lineBad(in));
    // Comparisons with not-a-number are false, so such a q does not count as below 0.5.
    in.q = NAN;
    EXPECT_FALSE(ConnectionReport::lineBad(in));
    in.q = 0.4999;
    EXPECT_TRUE(ConnectionReport::lineBad(in));
    // Clears the bad q, which would otherwise keep the result true and hide what the next fields
    // do.
    in.q.reset();
    in.t1 = ReportT1::NORMAL;
    EXPECT_FALSE(ConnectionReport::lineBad(in));
    // Only a rise in latency counts. A check on the absolute value would wrongly take 300 as over
    // the limit of 100.
    in.cDeltaMs = -300;
    EXPECT_FALSE(ConnectionReport::lineBad(in));
}

TEST(ConnectionReport, KindsAndNames) {
    const struct {
        ReportKind kind;
        const char* raw;
        ReportWho who;
        bool box;
    } rows[] = {
        {ReportKind::V0, "V0", ReportWho::NONE, false},  {ReportKind::V1A, "V1A", ReportWho::USER, true},
        {ReportKind::V1B, "V1B", ReportWho::USER, true}, {ReportKind::V2, "V2", ReportWho::USER, true},
        {ReportKind::V3, "V3", ReportWho::ISP, true},    {ReportKind::V4, "V4", ReportWho::DEALER, true},
        {ReportKind::V5, "V5", ReportWho::NONE, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(name(r.kind), r.raw);
        EXPECT_EQ(reportKindFromName(r.raw), r.kind);
        EXPECT_EQ(whoOf(r.kind), r.who);
        EXPECT_EQ(showsBox(r.kind), r.box);
    }
    // Names are matched with their exact case, and an unknown one gives nullopt, not a default
    // kind.
    EXPECT_EQ(reportKindFromName("v2"), std::nullopt);
    EXPECT_EQ(reportWhoFromName("DEALER"), ReportWho::DEALER);
    EXPECT_EQ(reportWhoFromName("dealer"), std::nullopt);
    EXPECT_EQ(reportT1FromName("WAVY_OR_SLOW"), ReportT1::WAVY_OR_SLOW);
    EXPECT_EQ(reportT1FromName(""), std::nullopt);
}

// withT2 and withLineBad return changed copies, so the same input can serve as the base for
// several merges and as the reference for comparison.
TEST(ConnectionReport, WithT2MergesOnlyWhatWasMeasured) {
    ReportInput in = passingInput();
    in.gateway = gateway(12, 0);
    in.cIdleMs = 40;
    LoadedLatency::Result t2;
    t2.gateway = gateway(50, 0.1, false);
    t2.cfLoadedP50Ms = 90;
    t2.cDeltaMs = 50.0;
    const ReportInput merged = in.withT2(t2);
    EXPECT_EQ(merged.gateway, in.gateway); // an unknown gateway does not replace a known one
    EXPECT_EQ(merged.cLoadedMs, 90);
    EXPECT_EQ(merged.cDeltaMs, 50.0);
    // The result carries no idle value of its own, so the earlier 40 must survive the merge.
    EXPECT_EQ(merged.cIdleMs, 40);
    t2.gateway = gateway(50, 0.1);
    EXPECT_EQ(in.withT2(t2).gateway, gateway(50, 0.1));

    const ReportInput counted = in.withLineBad(3, 2);
    EXPECT_EQ(counted.lineBadEpisodes, 3);
    EXPECT_EQ(counted.lineBadDistinctDays, 2);
    // Setting the counts back to zero restores equality with the start, which shows that
    // withLineBad touches no other compared field.
    EXPECT_EQ(counted.withLineBad(0, 0), in);
}
