/*
 * Runs the whole report path on a history held in memory, from raw measurements to verdict, box
 * decision, box and trace line. ReportFlow::evaluate derives the input, books a bad line in the
 * history and decides, while commitShown separately records a box that was really shown. The check
 * and afterSecondTest calls wrap these steps as a session uses them and add the box and the trace
 * line. Evaluations sharing one store see each other's bookings, so the order of calls within a
 * test matters.
 */
#include "core/reports/report/ReportFlow.h"

#include "ReportFixtures.h"
#include "core/reports/report/ReportMoreTexts.h"
#include "core/reports/text/ReportTexts.h"
#include "tests/support/ManualClock.h"
#include "core/trace/Trace.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;
using namespace ondrel::testing;

namespace {

constexpr int64_t DAY = 86'400'000;
// Noon leaves room to add an hour and stay on the same UTC day.
constexpr int64_t WALL = 1'767'225'600'000 + 12 * 3'600'000; // 2026-01-01 12:00 UTC
// This is the plain key. The store keeps a hashed form, so history entries are compared with
// m.priv(NET) and outcomes with NET itself.
const std::string NET = "wifi|-|1a2b3c4d";

// The desktop app's measurements: no Wi-Fi reading, no gateway, no delivery ratios.
ReportFlow::Measured desktop(std::vector<StallTrace> traces = {StallTrace::A, StallTrace::A_CUT,
                                                               StallTrace::U}) {
    ReportFlow::Measured m;
    m.trigger = firedTrigger();
    m.traces = std::move(traces);
    m.transport = ReportTransport::WIFI;
    m.wifi = WifiSnapshot::EMPTY;
    // The channel rate sets the bar for a normal line: 1.3 x 4.0 = 5.2 Mbit/s.
    m.channelMbps = 4.0;
    return m;
}

// A line of 2 Mbit/s is below the channel's 4 and a tenth of the usual 20, so one evaluation is
// enough to book it as bad.
ReportFlow::Measured badLine() {
    ReportFlow::Measured m = desktop();
    m.verdictLineMbps = 2.0;
    m.verdictUsual = false;
    m.verdictChoppyOrLow = true;
    m.baselineP50Mbps = 20.0;
    return m;
}

ReportFlow::Env env(int64_t episode = 1001, int64_t now = WALL) {
    ReportFlow::Env e;
    e.networkKey = NET;
    e.episodeId = episode;
    e.nowWallMs = now;
    // Just above the 10000 ms that the box policy asks for. With the key age also out of the way,
    // it is the history that decides whether a bad line gets its box.
    e.playbackUninterruptedMs = 10'500;
    e.lastKeyAgoMs = 2'305'843'009'213'693'952;
    return e;
}

// Collects trace lines for as long as it lives. The sink holds a pointer to this object, so it
// must not be copied or moved while installed.
struct TraceCapture {
    std::vector<std::string> lines;
    test::ManualClock clock{1'767'225'600'000};
    TraceCapture() {
        // Clock and sink are global to the trace module. The fixed clock makes each captured line
        // carry 1767225600, the same moment in seconds.
        trace::setClock(&clock);
        trace::setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Both must be taken out again, or a later test would write through pointers to a dead object.
    ~TraceCapture() {
        trace::setSink(nullptr);
        trace::setClock(nullptr);
    }
};

} // namespace

TEST(ReportFlow, NoTracesMeansNoEvidence) {
    MemoryHistory m;
    const auto o = ReportFlow::evaluate(desktop({}), env(), m.store);
    // With no traces the shares are defined as 0 instead of dividing by zero, and too little
    // evidence ends in V0.
    EXPECT_EQ(o.input.cutTraceShare, 0);
    EXPECT_EQ(o.input.sameRingShare, 0);
    EXPECT_FALSE(o.input.evidenceSufficient);
    EXPECT_EQ(o.verdict.kind, ReportKind::V0);
    EXPECT_EQ(o.verdict.reason, "evidence");
    EXPECT_EQ(o.decision.reason, ReportBoxPolicy::Reason::NO_BOX_VERDICT);
    EXPECT_EQ(o.boxEntry, std::nullopt);

    // U traces name no ring, so three of them leave as little evidence as none.
    const auto allU =
        ReportFlow::evaluate(desktop({StallTrace::U, StallTrace::U, StallTrace::U}), env(), m.store);
    EXPECT_EQ(allU.input.sameRingShare, 0);
    EXPECT_FALSE(allU.input.evidenceSufficient);
}

TEST(ReportFlow, SharesAndDelivery) {
    // U is dropped first; two of the four remaining traces fall in the same ring, which gives 0.5.
    EXPECT_DOUBLE_EQ(ReportFlow::sameRingShare(std::vector{StallTrace::A, StallTrace::C, StallTrace::K_CLIFF,
                                                           StallTrace::U, StallTrace::B}),
                     0.5);
    MemoryHistory m;
    ReportFlow::Measured meas = desktop({StallTrace::A_CUT, StallTrace::A, StallTrace::U, StallTrace::A_CUT});
    // The negative ratio and NaN are thrown out. The rest sorts to 0.5, 0.8, 1.0, 1.2 with a
    // median of 0.9, and just 0.5 and 0.8 count as low.
    meas.deliveryRatios = {0.5, 0.8, 1.2, 1.0, -0.1, NAN};
    const auto o = ReportFlow::evaluate(meas, env(), m.store);
    EXPECT_DOUBLE_EQ(*o.input.deliveryMedian, 0.9);
    EXPECT_EQ(o.input.deliveryLowClusters, 2);
    // The cut share divides by all four traces, U included: 2 / 4. The ring share below leaves U
    // out and sees A and A_CUT as one ring, hence 1.0.
    EXPECT_DOUBLE_EQ(o.input.cutTraceShare, 0.5);
    EXPECT_DOUBLE_EQ(o.input.sameRingShare, 1.0);
    EXPECT_TRUE(o.input.evidenceSufficient);
}

TEST(ReportFlow, FirstTestAndLineRate) {
    MemoryHistory m;
    ReportFlow::Measured meas = desktop();
    meas.verdictUsual = true;
    meas.verdictChoppyOrLow = true;
    meas.verdictLineMbps = 12.0;
    // A baseline of 0 leaves q empty instead of dividing by it. The choppy flag also outweighs the
    // usual one, and keeps 12 Mbit/s from proving a normal line.
    meas.baselineP50Mbps = 0;
    auto o = ReportFlow::evaluate(meas, env(), m.store);
    EXPECT_EQ(o.input.t1, ReportT1::WAVY_OR_SLOW);
    EXPECT_EQ(o.input.q, std::nullopt);
    EXPECT_FALSE(o.input.lineNormalProven);

    meas.verdictChoppyOrLow = false;
    meas.baselineP50Mbps = 24.0;
    o = ReportFlow::evaluate(meas, env(), m.store);
    EXPECT_EQ(o.input.t1, ReportT1::NORMAL);
    // 12 measured against a baseline of 24.
    EXPECT_DOUBLE_EQ(*o.input.q, 0.5);
    EXPECT_TRUE(o.input.lineNormalProven); // 12 >= 1.3 x 4
    EXPECT_EQ(o.input.lineMbps, 12.0);

    meas.verdictLineMbps.reset();
    meas.verdictUsual.reset();
    // With no measured rate and no verdict, the witness alone can prove the line normal, although
    // the first test stays at NONE.
    meas.witnessLineNormal = true;
    o = ReportFlow::evaluate(meas, env(), m.store);
    EXPECT_EQ(o.input.t1, ReportT1::NONE);
    EXPECT_TRUE(o.input.lineNormalProven);
}

TEST(ReportFlow, FirstBadLineIsV2AndIsBooked) {
    MemoryHistory m;
    const auto o = ReportFlow::evaluate(badLine(), env(), m.store);
    // The count includes the episode being judged, so the first bad line in an empty history gives
    // 1 and not 0.
    EXPECT_EQ(o.input.lineBadEpisodes, 1);
    EXPECT_EQ(o.input.lineBadDistinctDays, 1);
    EXPECT_EQ(o.verdict.kind, ReportKind::V2);
    EXPECT_EQ(o.verdict.reason, "home unknown, line bad: question only");
    EXPECT_TRUE(o.decision.show);
    ASSERT_TRUE(o.boxEntry);
    // The entry prepared for the caller carries the plain network key; it is hashed when it
    // reaches the store, as the last check of this test shows.
    EXPECT_EQ(*o.boxEntry, (ReportBoxEntry{WALL, NET, ReportWho::USER, ReportKind::V2, 1001}));
    const ReportHistory h = m.store.history();
    ASSERT_EQ(h.lineBad.size(), 1u);
    EXPECT_EQ(h.lineBad[0], (ReportHistory::LineBad{ReportHistory::dayOf(WALL, 0), m.priv(NET), 1001}));
    // Shown boxes are added by whoever shows them.
    EXPECT_TRUE(h.boxes.empty());
    // Without this call the box would not be remembered and could not hold back a later one.
    ReportFlow::commitShown(o, m.store, 0);
    EXPECT_EQ(m.store.history().boxes.size(), 1u);
    EXPECT_EQ(m.store.history().boxes[0].networkKey, m.priv(NET));
}

TEST(ReportFlow, NoBookingWithoutABadLine) {
    MemoryHistory m;
    const auto o = ReportFlow::evaluate(desktop(), env(), m.store);
    EXPECT_EQ(o.verdict.kind, ReportKind::V0);
    EXPECT_EQ(o.verdict.reason, "home unknown");
    EXPECT_EQ(o.input.lineBadEpisodes, 0);
    EXPECT_TRUE(m.store.history().isEmpty());
    // Not even an empty history may be written when there is nothing to book.
    EXPECT_EQ(m.writes, 0);
}

// Two episodes on two days would make V3 on a home network in order; on the desktop the home
// is always unknown, so the counts still only feed the verdict's input.
TEST(ReportFlow, CountsGrowOverDaysAndBoxPolicyReadsTheHistory) {
    MemoryHistory m;
    const auto first = ReportFlow::evaluate(badLine(), env(1001, WALL), m.store);
    // The commit matters for the rest of the test: the refusals below come from this one recorded
    // box.
    ReportFlow::commitShown(first, m.store, 0);
    // Same network the same day, another episode: counted, but no second box today.
    const auto again = ReportFlow::evaluate(badLine(), env(1002, WALL + 3'600'000), m.store);
    EXPECT_EQ(again.input.lineBadEpisodes, 2);
    EXPECT_EQ(again.input.lineBadDistinctDays, 1);
    EXPECT_EQ(again.decision.reason, ReportBoxPolicy::Reason::NETWORK_TODAY);
    EXPECT_EQ(again.boxEntry, std::nullopt);
    // Next day: the same cause within a week.
    const auto nextDay = ReportFlow::evaluate(badLine(), env(1003, WALL + DAY), m.store);
    // The third episode falls on a second day, so episodes and days grow apart. The box is now
    // from yesterday, which lifts the network rule and leaves the seven-day one.
    EXPECT_EQ(nextDay.input.lineBadEpisodes, 3);
    EXPECT_EQ(nextDay.input.lineBadDistinctDays, 2);
    EXPECT_EQ(nextDay.decision.reason, ReportBoxPolicy::Reason::SAME_CAUSE_7D);
    // Same episode again: already shown.
    EXPECT_EQ(ReportFlow::evaluate(badLine(), env(1001, WALL + 8 * DAY), m.store).decision.reason,
              ReportBoxPolicy::Reason::EPISODE_ALREADY);
    // A month on, the old findings no longer count and the old box no longer blocks.
    const auto later = ReportFlow::evaluate(badLine(), env(1009, WALL + 30 * DAY), m.store);
    // The one counted episode is 1009 itself.
    EXPECT_EQ(later.input.lineBadEpisodes, 1);
    EXPECT_TRUE(later.decision.show);
}

TEST(ReportFlow, RerunWithSecondTest) {
    MemoryHistory m;
    const auto o = ReportFlow::evaluate(desktop(), env(), m.store);
    ASSERT_EQ(o.verdict.kind, ReportKind::V0);

    // The connect time rises from 40 to 180 ms under load, a delta of 140. That is enough to turn
    // the earlier V0 into a bad line.
    LoadedLatency::Result t2;
    t2.cfIdleMs = 40;
    t2.cfLoadedP50Ms = 180;
    t2.cDeltaMs = 140.0;
    t2.cfReplies = 20;
    // The line turns bad only now, so the rerun does the booking that the first evaluation had no
    // reason to do. It returns a new input along with the verdict.
    const auto [input, verdict] = ReportFlow::rerunWithT2(o.input, t2, NET, 1001, WALL, 0, m.store);
    EXPECT_EQ(input.cDeltaMs, 140.0);
    EXPECT_EQ(input.cIdleMs, 40);
    EXPECT_EQ(input.cLoadedMs, 180);
    EXPECT_EQ(input.lineBadEpisodes, 1);
    EXPECT_EQ(verdict.kind, ReportKind::V2);
    EXPECT_EQ(m.store.history().lineBad.size(), 1u);

    // Without an episode the history is never touched.
    MemoryHistory untouched;
    const auto [i0, v0] = ReportFlow::rerunWithT2(o.input, t2, NET, 0, WALL, 0, untouched.store);
    EXPECT_EQ(v0.kind, ReportKind::V2);
    EXPECT_EQ(i0.lineBadEpisodes, 0);
    EXPECT_TRUE(untouched.store.history().isEmpty());
    EXPECT_EQ(untouched.writes, 0);

    // A line already bad keeps the counts it was decided with.
    const auto bad = ReportFlow::evaluate(badLine(), env(2001), m.store);
    // The counts 7 and 5 could not come from this store, so finding them again proves that the
    // rerun did not count anew.
    const auto [i1, v1] =
        ReportFlow::rerunWithT2(bad.input.withLineBad(7, 5), t2, NET, 2001, WALL, 0, m.store);
    EXPECT_EQ(i1.lineBadEpisodes, 7);
    EXPECT_EQ(i1.lineBadDistinctDays, 5);
    EXPECT_EQ(v1.kind, ReportKind::V2);
}

TEST(ReportFlow, TraceLinesExactly) {
    MemoryHistory m;
    TraceCapture capture;
    // Evaluating writes no line by itself; the eight expected lines come from the five trace calls
    // and three traceT2 calls.
    const auto shown = ReportFlow::evaluate(badLine(), env(), m.store);
    ReportFlow::trace(shown);
    const auto quiet = ReportFlow::evaluate(desktop(), env(), m.store);
    ReportFlow::trace(quiet);

    // The copy differs from the shown outcome just in its gateway and later its Wi-Fi reading, so
    // the lines can differ only at their end.
    ReportFlow::Outcome withGateway = shown;
    withGateway.input.gateway = gateway(31, 0.05);
    ReportFlow::trace(withGateway);
    withGateway.input.gateway = gateway(12, 0);
    // A known gateway without a p95 prints null before the unit, and a loss of zero prints as 0.0.
    withGateway.input.gateway->p95Ms.reset();
    ReportFlow::trace(withGateway);
    // A gateway that is present but unknown has its own word, bilinmiyor, while a missing one
    // prints yok.
    withGateway.input.gateway = gateway(12, 0, false);
    withGateway.input.wifi = WifiSnapshot{5180, -61, 433};
    ReportFlow::trace(withGateway);

    LoadedLatency::Result t2;
    t2.cfIdleMs = 40;
    t2.cfLoadedP50Ms = 180;
    // The delta is cut towards zero, not rounded: 140.9 prints as 140, and -12.7 further down as
    // -12.
    t2.cDeltaMs = 140.9;
    t2.cfReplies = 20;
    ReportFlow::traceT2(t2, {ReportKind::V2, false, "home unknown, line bad: question only"});
    // Missing times print as a dash with the unit kept, and the reply count is still shown.
    LoadedLatency::Result none;
    none.cfReplies = 3;
    ReportFlow::traceT2(none, {ReportKind::V0, false, "home unknown"});
    none.cDeltaMs = -12.7;
    ReportFlow::traceT2(none, {ReportKind::V0, false, "home unknown"});

    // The lines are compared byte for byte and in order, so a changed word, space or number form
    // in the trace output fails here.
    const std::vector<std::string> expected{
        "KANIT 1767225600 OndrelPlayer K-110: rapor V2 (home unknown, line bad: question only) kutu=true "
        "neden=SHOW kayıt=true küme=3 kanal=2 wifi=WifiSnapshot(f=null, rssi=null, link=null) ağgeçidi=yok",
        "KANIT 1767225600 OndrelPlayer K-110: rapor V0 (home unknown) kutu=false neden=NO_BOX_VERDICT "
        "kayıt=false küme=3 kanal=2 wifi=WifiSnapshot(f=null, rssi=null, link=null) ağgeçidi=yok",
        "KANIT 1767225600 OndrelPlayer K-110: rapor V2 (home unknown, line bad: question only) kutu=true "
        "neden=SHOW kayıt=true küme=3 kanal=2 wifi=WifiSnapshot(f=null, rssi=null, link=null) "
        "ağgeçidi=p95=31ms kayıp=0.05",
        "KANIT 1767225600 OndrelPlayer K-110: rapor V2 (home unknown, line bad: question only) kutu=true "
        "neden=SHOW kayıt=true küme=3 kanal=2 wifi=WifiSnapshot(f=null, rssi=null, link=null) "
        "ağgeçidi=p95=nullms kayıp=0.0",
        "KANIT 1767225600 OndrelPlayer K-110: rapor V2 (home unknown, line bad: question only) kutu=true "
        "neden=SHOW kayıt=true küme=3 kanal=2 wifi=WifiSnapshot(f=5180, rssi=-61, link=433) "
        "ağgeçidi=bilinmiyor",
        "KANIT 1767225600 OndrelPlayer K-110 T2: cf=180ms taban=40ms cΔ=140 n=20 → V2 (home unknown, line "
        "bad: "
        "question only)",
        "KANIT 1767225600 OndrelPlayer K-110 T2: cf=-ms taban=-ms cΔ=- n=3 → V0 (home unknown)",
        "KANIT 1767225600 OndrelPlayer K-110 T2: cf=-ms taban=-ms cΔ=-12 n=3 → V0 (home unknown)",
    };
    EXPECT_EQ(capture.lines, expected);
}

TEST(ReportFlow, CheckThenSecondTestAsTheSessionRunsThem) {
    MemoryHistory m;
    TraceCapture capture;
    // One call evaluates, writes the trace line and builds the box. The last argument says that a
    // second test can be offered, which fills the button for more.
    const auto shown = ReportFlow::check(badLine(), env(), m.store, "en", true);
    ASSERT_TRUE(shown.box);
    EXPECT_EQ(shown.box->kind, ReportKind::V2);
    EXPECT_EQ(shown.box->sentence, ReportTexts::of("en").v2);
    EXPECT_EQ(shown.box->moreButton, ReportMoreTexts::of("en").btn);
    EXPECT_EQ(shown.box->support,
              std::optional<std::string>("SP4 · 01.01. 12:00 · W? · G- · C- · H2 · S- · K3 V2 · →U"));
    ASSERT_EQ(capture.lines.size(), 1u);

    // The second test finds nothing more: the box keeps its kind, now with the connect times.
    LoadedLatency::Result t2;
    t2.cfIdleMs = 40;
    t2.cfLoadedP50Ms = 60;
    t2.cDeltaMs = 20.0;
    t2.cfReplies = 20;
    // The input and the kind on screen come from the first check, so the box is redone from the
    // same evidence plus the connect times. Five seconds later the support line still reads 12:00,
    // and C- has become C40/60.
    const auto again = ReportFlow::afterSecondTest(shown.outcome.input, t2, shown.box->kind, NET, 1001,
                                                   WALL + 5000, 0, m.store, "en", true);
    EXPECT_EQ(again.verdict.kind, ReportKind::V2);
    ASSERT_TRUE(again.box);
    EXPECT_EQ(again.box->kind, ReportKind::V2);
    EXPECT_EQ(again.box->support,
              std::optional<std::string>("SP4 · 01.01. 12:00 · W? · G- · C40/60 · H2 · S- · K3 V2 · →U"));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[1],
              "KANIT 1767225600 OndrelPlayer K-110 T2: cf=60ms taban=40ms cΔ=20 n=20 → V2 (home "
              "unknown, line bad: question only)");

    // A check that shows nothing builds no box, but still writes its line.
    const auto quiet = ReportFlow::check(desktop(), env(), m.store, "en", true);
    EXPECT_EQ(quiet.box, std::nullopt);
    EXPECT_EQ(capture.lines.size(), 3u);

    // When the re-decision shows no box, the kind on screen is kept.
    const auto kept = ReportFlow::afterSecondTest(quiet.outcome.input, LoadedLatency::Result{},
                                                  ReportKind::V2, NET, 1001, WALL, 0, m.store, "de", false);
    EXPECT_EQ(kept.verdict.kind, ReportKind::V0);
    ASSERT_TRUE(kept.box);
    EXPECT_EQ(kept.box->kind, ReportKind::V2);
    // The last argument was false, so no further test is offered.
    EXPECT_EQ(kept.box->moreButton, "");
}
