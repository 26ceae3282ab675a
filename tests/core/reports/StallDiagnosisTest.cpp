/*
 * Follows the evidence about a stall from its collection to the one-line diagnosis.
 * StallEvidenceCollector gets its readings through injected functions, which lets FakeStallSide
 * decide when they fail or report a running verdict test and count how often they are used.
 * StallEvidenceBook keeps a limited number of such records and answers questions by network key
 * and time window. StallDiagnosis::build takes plain values instead of a record and is tested on
 * its own, with exact texts.
 */
#include "core/reports/stall/StallDiagnosis.h"

#include "core/reports/stall/StallEvidenceBook.h"
#include "core/reports/stall/StallEvidenceCollector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace ondrel;

namespace {

// Injected operations that count their calls. The verdict test runs from the start, from the
// host lookup on, or once busyAfterProbes probes have been sent (never when negative).
struct FakeStallSide {
    WifiSnapshot wifi = WifiSnapshot::of(5180, -61, 433);
    bool wifiFails = false;
    std::optional<std::string> host = "192.168.1.1";
    bool hostFails = false;
    bool busyAtStart = false;
    bool busyAfterHost = false;
    int busyAfterProbes = -1;

    // The counters are never reset, so a test that collects twice from one fake sees running
    // totals.
    int wifiCalls = 0;
    int hostCalls = 0;
    int busyCalls = 0;
    std::vector<std::string> probedHosts;
    std::vector<int64_t> sleeps;

    // Replies of 3, 4, 5 ... ms with every fourth one timing out.
    static GatewayProbeResult probeNumber(int i) {
        // The index also counts the timeouts, so the reply times skip a value: indexes 0 to 4 give
        // 3, 4, 5, a timeout, then 7 ms.
        return i % 4 == 3 ? GatewayProbeResult::timeout() : GatewayProbeResult::reply(3 + i);
    }
    // Rebuilds the series the collector has received, so that a test can evaluate it independently
    // and compare the results.
    static std::vector<GatewayProbeResult> firstProbes(int n) {
        std::vector<GatewayProbeResult> out;
        for (int i = 0; i < n; ++i)
            out.push_back(probeNumber(i));
        return out;
    }

    // The functions capture this fake by pointer, so it must outlive the collector. The tests use
    // the collector as a temporary within one statement while the fake lives on in the test body.
    StallEvidenceCollector collector() {
        return StallEvidenceCollector(
            [this] {
                // Counted before the throw, so a failed reading still shows as an attempt.
                ++wifiCalls;
                if (wifiFails) throw std::runtime_error("no Wi-Fi interface");
                return wifi;
            },
            [this] {
                ++hostCalls;
                if (hostFails) throw std::runtime_error("no route");
                return host;
            },
            [this](const std::string& h) {
                // The host is stored first, which makes the size minus one the index of this
                // probe: the first call asks for probe 0.
                probedHosts.push_back(h);
                return probeNumber(static_cast<int>(probedHosts.size()) - 1);
            },
            [this] {
                ++busyCalls;
                // hostCalls marks the moment of the lookup: with busyAfterHost the answer is false
                // before it and true from then on, even if the lookup threw.
                if (busyAtStart || (busyAfterHost && hostCalls > 0)) return true;
                // With busyAfterProbes at 3 this turns true as soon as the third probe is
                // recorded. The check for a negative value comes first, since any size would be at
                // least -1.
                return busyAfterProbes >= 0 && static_cast<int>(probedHosts.size()) >= busyAfterProbes;
            },
            [this](int64_t ms) { sleeps.push_back(ms); });
    }

    // Adds up every injected operation, the verdict test included, so zero proves that the
    // collector used none of them.
    int calls() const {
        return wifiCalls + hostCalls + busyCalls + static_cast<int>(probedHosts.size()) +
               static_cast<int>(sleeps.size());
    }
};

} // namespace

// On a metered LAN even the verdict test is not asked. The key, time, transport and ratio still
// arrive unchanged in the record, so it remains usable without any reading.
TEST(StallDiagnosisCollector, MeteredLanTouchesNothing) {
    FakeStallSide side;
    const StallEvidence e =
        side.collector().collect("wifi|-|0a1b2c3d", 9000, ReportTransport::LAN, true, 0.7);
    EXPECT_EQ(e, (StallEvidence{"wifi|-|0a1b2c3d", 9000, ReportTransport::LAN, WifiSnapshot::EMPTY,
                                std::nullopt, 0.7}));
    EXPECT_EQ(side.calls(), 0);
}

// Here the metered flag is false, so it is the transport alone that rules out the gateway probes.
TEST(StallDiagnosisCollector, OtherTransportHasNoGateway) {
    FakeStallSide side;
    const StallEvidence e = side.collector().collect("k", 1, ReportTransport::OTHER, false, std::nullopt);
    EXPECT_TRUE(e.wifi.isEmpty());
    EXPECT_EQ(e.gateway, std::nullopt);
    EXPECT_EQ(e.deliveryRatio, std::nullopt);
    EXPECT_EQ(side.calls(), 0);
}

// One fake serves all three calls, so the count goes 1, 2 and then stays at 2 because LAN never
// asks for Wi-Fi. The exception of the second call must end in an empty snapshot and not reach the
// caller, or a failed reading would cost the whole record.
TEST(StallDiagnosisCollector, WifiReadingOnlyOnWifi) {
    FakeStallSide side;
    side.host.reset();
    EXPECT_EQ(side.collector().collect("k", 1, ReportTransport::WIFI, true, std::nullopt).wifi, side.wifi);
    EXPECT_EQ(side.wifiCalls, 1);
    side.wifiFails = true;
    EXPECT_EQ(side.collector().collect("k", 1, ReportTransport::WIFI, true, std::nullopt).wifi,
              WifiSnapshot::EMPTY);
    EXPECT_TRUE(side.collector().collect("k", 1, ReportTransport::LAN, true, std::nullopt).wifi.isEmpty());
    EXPECT_EQ(side.wifiCalls, 2);
}

// The verdict test is asked before the host lookup and again after it. The expected number of
// lookups tells the two apart: 0 when a verdict runs already, 1 when it starts during the lookup.
// In all four cases no probe is sent, yet the Wi-Fi reading is kept, because giving up on the
// gateway must not discard the rest.
TEST(StallDiagnosisCollector, NoGatewayWithoutHostOrWhileAVerdictRuns) {
    const struct {
        const char* label;
        bool busyAtStart;
        bool busyAfterHost;
        bool hostFails;
        bool noHost;
        int hostCalls;
    } cases[] = {
        {"verdict running already", true, false, false, false, 0},
        {"verdict started during the host lookup", false, true, false, false, 1},
        {"host lookup failed", false, false, true, false, 1},
        {"no gateway known", false, false, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new fake for each row, as counters or switches left from the row before would falsify
        // the counts.
        FakeStallSide side;
        side.busyAtStart = c.busyAtStart;
        side.busyAfterHost = c.busyAfterHost;
        side.hostFails = c.hostFails;
        if (c.noHost) side.host.reset();
        const StallEvidence e = side.collector().collect("k", 1, ReportTransport::WIFI, false, 1.0);
        EXPECT_EQ(e.gateway, std::nullopt);
        EXPECT_EQ(e.wifi, side.wifi);
        EXPECT_EQ(side.hostCalls, c.hostCalls);
        EXPECT_TRUE(side.probedHosts.empty());
    }
}

// The verdict test is repeated between probes, and a verdict that starts ends the series. What has
// been gathered by then counts only from five probes on: stopping after 4 yields no gateway,
// stopping after 5 yields a result over 5 samples.
TEST(StallDiagnosisCollector, ProbesUntilTenOrAVerdictStarts) {
    const struct {
        int busyAfterProbes;
        std::optional<int> evaluated; // how many probes the result sums up; none: no gateway
    } cases[] = {{-1, 10}, {3, std::nullopt}, {4, std::nullopt}, {5, 5}, {6, 6}, {9, 9}, {10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busyAfterProbes);
        FakeStallSide side;
        side.busyAfterProbes = c.busyAfterProbes;
        const StallEvidence e = side.collector().collect("k", 1, ReportTransport::LAN, false, std::nullopt);
        // Ten probes are the upper limit, so a verdict that never starts and one that starts after
        // the tenth look the same.
        const int sent = c.busyAfterProbes < 0 ? 10 : c.busyAfterProbes;
        // Probes sent before the stop are expected even where the result is dropped: with 3 the
        // host was probed three times although no gateway comes out.
        EXPECT_EQ(side.probedHosts, std::vector<std::string>(static_cast<size_t>(sent), "192.168.1.1"));
        // A pause after every probe but the tenth.
        EXPECT_EQ(side.sleeps, std::vector<int64_t>(static_cast<size_t>(std::min(sent, 9)), 200));
        if (c.evaluated) {
            ASSERT_TRUE(e.gateway);
            // A shortened series is judged on the probes sent and not filled up to ten. For 5 the
            // expected input is 3, 4, 5, a timeout and 7 ms.
            EXPECT_EQ(*e.gateway, GatewayRtt::evaluate(FakeStallSide::firstProbes(*c.evaluated)));
            EXPECT_EQ(e.gateway->samples, *c.evaluated);
        } else {
            EXPECT_EQ(e.gateway, std::nullopt);
        }
    }
}

namespace {

// gatewayKnown has three states: absent leaves the record without a gateway, false stands for a
// gateway that was probed without a usable answer, true for one with a known result. The book
// tests depend on the difference between the first two.
StallEvidence evidence(std::string key, int64_t at, std::optional<double> ratio = std::nullopt,
                       std::optional<bool> gatewayKnown = std::nullopt) {
    std::optional<GatewayRtt::Result> gateway;
    if (gatewayKnown) {
        gateway = GatewayRtt::Result{};
        gateway->known = *gatewayKnown;
        gateway->samples = 10;
    }
    return StallEvidence{std::move(key), at, ReportTransport::WIFI, WifiSnapshot::EMPTY, gateway, ratio};
}

// Keeps the order of the book, so comparing the result checks the order as well as the content.
std::vector<int64_t> times(const std::vector<StallEvidence>& items) {
    std::vector<int64_t> out;
    for (const StallEvidence& e : items)
        out.push_back(e.atMs);
    return out;
}

} // namespace

// With room for 3, adding 4000 pushes out 1000 and adding 5000 pushes out 2000; the rest stays in
// order from oldest to newest.
TEST(StallDiagnosisEvidenceBook, KeepsTheNewestMax) {
    StallEvidenceBook book(3);
    for (int64_t at = 1; at <= 5; ++at)
        book.add(evidence("k", at * 1000));
    EXPECT_EQ(times(book.items()), (std::vector<int64_t>{3000, 4000, 5000}));
    book.clear();
    EXPECT_TRUE(book.items().empty());

    // A limit of zero or below means a book that stays empty. The negative case matters because -2
    // turned into an unsigned size would be a huge limit.
    StallEvidenceBook none(0);
    none.add(evidence("k", 1));
    EXPECT_TRUE(none.items().empty());
    StallEvidenceBook negative(-2);
    negative.add(evidence("k", 1));
    EXPECT_TRUE(negative.items().empty());
}

// At 61 000 with a window of 60 000, records from 1000 to 61 000 count, both ends included. Four
// of the seven records for "a" pass and come out in the order they were added, so 0.8 is last
// although it is older than 0.5.
TEST(StallDiagnosisEvidenceBook, DeliveryRatiosInTheWindow) {
    StallEvidenceBook book(10);
    book.add(evidence("a", 1000, 0.1));   // 60 000 old: the window's edge
    book.add(evidence("a", 999, 0.2));    // one ms too old
    book.add(evidence("b", 30'000, 0.3)); // another network
    book.add(evidence("a", 40'000));      // no ratio
    book.add(evidence("a", 50'000, 0.5));
    book.add(evidence("a", 61'000, 0.6)); // exactly now
    book.add(evidence("a", 61'001, 0.7)); // after now
    book.add(evidence("a", 20'000, 0.8)); // older, added later: book order stays
    EXPECT_EQ(book.deliveryRatios("a", 61'000, 60'000), (std::vector<double>{0.1, 0.5, 0.6, 0.8}));
    EXPECT_EQ(book.deliveryRatios("b", 61'000, 60'000), (std::vector<double>{0.3}));
    EXPECT_TRUE(book.deliveryRatios("c", 61'000, 60'000).empty());
    // A window of zero still holds the record made at this very moment.
    EXPECT_EQ(book.deliveryRatios("a", 61'000, 0), (std::vector<double>{0.6}));
    // A negative window holds nothing, not even the record at 61 000 that a window of zero finds.
    EXPECT_TRUE(book.deliveryRatios("a", 61'000, -1).empty());
}

// A known gateway outweighs age: the record at 10 000 beats the newer ones at 20 000 and 30 000.
// With a window of 25 000 the limit is 15 000 and the known one drops out. The probed record
// without an answer then gets no preference, so the newest, 30 000, wins.
TEST(StallDiagnosisEvidenceBook, BestPrefersAKnownGateway) {
    StallEvidenceBook book(10);
    book.add(evidence("a", 10'000, 0.1, true));
    book.add(evidence("a", 20'000, 0.2, false)); // probed, but nothing answered
    book.add(evidence("a", 30'000, 0.3));
    book.add(evidence("b", 35'000, 0.4, true));
    EXPECT_EQ(book.best("a", 40'000, 60'000), evidence("a", 10'000, 0.1, true));
    // Once the known one is out of the window, the newest one.
    EXPECT_EQ(book.best("a", 40'000, 25'000), evidence("a", 30'000, 0.3));
    // The limit is now 35 000. The record exactly there belongs to "b", and another network's
    // record must not stand in for a missing one.
    EXPECT_EQ(book.best("a", 40'000, 5000), std::nullopt);
    EXPECT_EQ(book.best("c", 40'000, 60'000), std::nullopt);
    EXPECT_EQ(book.best("a", 40'000, -1), std::nullopt);
}

// Among known gateways the newest time wins, and among equal times the one added first. So 0.3 is
// chosen: 0.2 was added earlier but has no gateway, 0.4 was added later, and 0.5 is older.
TEST(StallDiagnosisEvidenceBook, BestAmongEqualTimesKeepsBookOrder) {
    StallEvidenceBook book(10);
    book.add(evidence("a", 10'000, 0.1, true));
    book.add(evidence("a", 30'000, 0.2));
    book.add(evidence("a", 30'000, 0.3, true));
    book.add(evidence("a", 30'000, 0.4, true));
    book.add(evidence("a", 20'000, 0.5, true));
    EXPECT_EQ(book.best("a", 30'000, 60'000)->deliveryRatio, 0.3);

    // The same tie without any gateway: 0.1 and 0.2 share the newest time and the first one added
    // wins.
    StallEvidenceBook without(10);
    without.add(evidence("a", 30'000, 0.1));
    without.add(evidence("a", 30'000, 0.2));
    without.add(evidence("a", 10'000, 0.3));
    EXPECT_EQ(without.best("a", 30'000, 60'000)->deliveryRatio, 0.1);
}

namespace {

constexpr int64_t EXAMPLE_WALL_MS = 1'709'671'200'000; // 2024-03-05 20:40 UTC
// Also the default zone offset of a Line, which moves 20:40 UTC to the 21:40 seen in the expected
// texts.
constexpr int64_t HOUR_MS = 3'600'000;

// A sample diagnosis; each case changes one argument.
struct Line {
    int64_t wallMs = EXAMPLE_WALL_MS;
    StallDiagnosis::Transport transport = StallDiagnosis::Transport::WIFI;
    bool metered = true;
    bool linePartOn = true;
    std::optional<int> lineValue = 23;
    std::optional<double> lineEstimate;
    bool dMark = false;
    std::optional<StallTrace> trace = StallTrace::A;
    int kCount = 2;
    StallDiagnosis::Provider provider = StallDiagnosis::Provider::ANSWERS;
    bool gMark = false;
    std::string version = "2.1";
    bool anyMuted = false;
    int64_t zoneOffsetMs = HOUR_MS;

    // The only place that puts the long argument list in order. Neighbours such as linePartOn and
    // metered are both bool, so the compiler would not notice if they were swapped.
    std::string build() const {
        return StallDiagnosis::build(wallMs, transport, metered, linePartOn, lineValue, lineEstimate, dMark,
                                     trace, kCount, provider, gMark, version, anyMuted, zoneOffsetMs);
    }
};

// Starts from the sample values and applies the change to a copy, so a case names only what
// differs and cannot affect another.
template <typename F>
Line line(F change) {
    Line l;
    change(l);
    return l;
}

} // namespace

// The H part has a fixed order of precedence: a switched-off line part gives Hx even with a value
// present, then the measured value counts, then the estimate, marked by two dashes, and with none
// of them Hx again. G1 has two sources, the G mark itself or trace C without it.
TEST(StallDiagnosisLine, Texts) {
    using T = StallDiagnosis::Transport;
    using P = StallDiagnosis::Provider;
    const struct {
        const char* label;
        Line line;
        const char* text;
    } cases[] = {
        {"the example", Line{}, "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"another zone and a year's end", line([](Line& l) {
             // This is 23:59:59 UTC. The seconds are cut off and not rounded, otherwise the line
             // would already show the new year.
             l.wallMs = 1'704'067'199'000;
             l.zoneOffsetMs = 0;
         }),
         "SP3 · 31.12. 23:59 · Wm · H23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"ethernet, not metered", line([](Line& l) {
             l.transport = T::ETHERNET;
             // Without the metered flag the small m disappears and the bare letter remains.
             l.metered = false;
         }),
         "SP3 · 05.03. 21:40 · E · H23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"mobile", line([](Line& l) { l.transport = T::MOBILE; }),
         "SP3 · 05.03. 21:40 · Mm · H23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"line part off hides the value", line([](Line& l) { l.linePartOn = false; }),
         "SP3 · 05.03. 21:40 · Wm · Hx · D0 · A · K2 · S1 · G0 · v2.1"},
        {"value wins over the estimate", line([](Line& l) { l.lineEstimate = 9.0; }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"estimate rounded half up", line([](Line& l) {
             // The value must be cleared first because it would hide the estimate. 22.5 becomes
             // 23, while 22.49 in the next case becomes 22.
             l.lineValue.reset();
             l.lineEstimate = 22.5;
         }),
         "SP3 · 05.03. 21:40 · Wm · H--23 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"estimate rounded down", line([](Line& l) {
             l.lineValue.reset();
             l.lineEstimate = 22.49;
         }),
         "SP3 · 05.03. 21:40 · Wm · H--22 · D0 · A · K2 · S1 · G0 · v2.1"},
        {"neither value nor estimate", line([](Line& l) { l.lineValue.reset(); }),
         "SP3 · 05.03. 21:40 · Wm · Hx · D0 · A · K2 · S1 · G0 · v2.1"},
        {"an estimate that is no number", line([](Line& l) {
             l.lineValue.reset();
             // NaN counts as no estimate. It has to be caught before rounding, as turning it into
             // an integer has no defined result.
             l.lineEstimate = std::nan("");
         }),
         "SP3 · 05.03. 21:40 · Wm · Hx · D0 · A · K2 · S1 · G0 · v2.1"},
        {"D mark", line([](Line& l) { l.dMark = true; }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D1 · A · K2 · S1 · G0 · v2.1"},
        {"decoder trace sets G", line([](Line& l) { l.trace = StallTrace::C; }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · C · K2 · S1 · G1 · v2.1"},
        {"G mark", line([](Line& l) { l.gMark = true; }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S1 · G1 · v2.1"},
        {"unreachable provider, no stalls", line([](Line& l) {
             l.provider = P::UNREACHABLE;
             l.kCount = 0;
         }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K0 · S2 · G0 · v2.1"},
        {"unknown provider", line([](Line& l) { l.provider = P::UNKNOWN; }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S0 · G0 · v2.1"},
        {"muted sentences end the line", line([](Line& l) {
             // The Y part is added only when something is muted; the other lines end with the
             // version and show no Y0.
             l.anyMuted = true;
             l.version = "3.0.4";
         }),
         "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S1 · G0 · v3.0.4 · Y1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.line.build(), c.text);
    }
}

// The letter does not always match the name: "U" in the line means K_CLIFF, whereas StallTrace::U
// prints "-" just like a missing trace. A and A_CUT share a letter, so the text cannot be turned
// back into one trace.
TEST(StallDiagnosisLine, TraceLetters) {
    const struct {
        std::optional<StallTrace> trace;
        const char* letter;
    } cases[] = {{StallTrace::C, "C"}, {StallTrace::B, "B"},     {StallTrace::K_HARD, "K"},
                 {StallTrace::A, "A"}, {StallTrace::A_CUT, "A"}, {StallTrace::K_CLIFF, "U"},
                 {StallTrace::U, "-"}, {std::nullopt, "-"}};
    for (const auto& c : cases) {
        const std::string text = line([&](Line& l) { l.trace = c.trace; }).build();
        SCOPED_TRACE(text);
        // Searching with both neighbouring parts ties the letter to its place; a lone "K" would
        // also be found in "K2".
        EXPECT_NE(text.find(std::string(" · D0 · ") + c.letter + " · K2 · "), std::string::npos);
    }
}

TEST(StallDiagnosisLine, TransportAndProviderCodes) {
    using T = StallDiagnosis::Transport;
    using P = StallDiagnosis::Provider;
    const struct {
        T transport;
        const char* name;
        const char* letter;
    } transports[] = {{T::WIFI, "WIFI", "W"}, {T::ETHERNET, "ETHERNET", "E"}, {T::MOBILE, "MOBILE", "M"}};
    for (const auto& t : transports) {
        EXPECT_EQ(StallDiagnosis::name(t.transport), t.name);
        EXPECT_EQ(StallDiagnosis::letter(t.transport), t.letter);
        EXPECT_EQ(StallDiagnosis::transportFromName(t.name), t.transport);
    }
    // LAN is a value of ReportTransport, the collector's own enum, and no name here, where the
    // wired transport is called ETHERNET.
    EXPECT_EQ(StallDiagnosis::transportFromName("LAN"), std::nullopt);

    // Number and back must give the same provider; the checks below add that 2 is UNREACHABLE, as
    // in the S2 of the line, and that numbers on either side of the range give nothing.
    for (const P p : {P::UNKNOWN, P::ANSWERS, P::UNREACHABLE})
        EXPECT_EQ(StallDiagnosis::providerFromNumber(StallDiagnosis::number(p)), p);
    EXPECT_EQ(StallDiagnosis::number(P::UNREACHABLE), 2);
    EXPECT_EQ(StallDiagnosis::providerFromNumber(3), std::nullopt);
    EXPECT_EQ(StallDiagnosis::providerFromNumber(-1), std::nullopt);
}
