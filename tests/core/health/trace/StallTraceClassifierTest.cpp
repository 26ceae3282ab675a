/*
 * Checks how one stall class is chosen from a window verdict, buffer level, decoder state and
 * failure flags. One base case meets all conditions for C, and rows change it slightly, so a row
 * that falls to U shows which condition was needed. A second base case has a ratio of 0.5, too low
 * for C, which lets the other signals decide. The expectations fix an order: C before B, B before
 * K_HARD, and an HLS cliff before the window's own A.
 */
#include "core/health/trace/StallTraceClassifier.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// Uses rho for rhoPre as well, so the two can't disagree in these cases.
TraceWindow windowOf(StallTrace trace, double rho) {
    return TraceWindow{trace, 0.9, rho, rho, 0, 0, 10, false};
}

// A stall whose delivery was sufficient, with a full buffer and a decoder error.
TraceSignals decoderStall() {
    TraceSignals s;
    // The ratio 0.95 and the buffer 3500 lie just above their limits of 0.9 and 3000, so a row can
    // cross one limit while the other still holds. The window's own trace is U, so a result of C
    // has to come from the signals.
    s.window = windowOf(StallTrace::U, 0.95);
    s.bufferedMs = 3500;
    s.decoderError = true;
    return s;
}

} // namespace

TEST(StallTraceClassifier, FirstMatch) {
    // Applies the change to a fresh decoderStall(), so no row inherits another row's change.
    const auto with = [](auto change) {
        TraceSignals s = decoderStall();
        change(s);
        return s;
    };
    // C needs a ratio of at least 0.9, a buffer of at least 3000 ms and one symptom: a decoder
    // error, stalled frames while audio goes on, or many dropped frames.
    const struct {
        const char* label;
        TraceSignals signals;
        StallTrace expected;
    } cases[] = {
        {"decoder error with sufficient delivery", decoderStall(), StallTrace::C},
        {"C is tested before a network that is down", with([](TraceSignals& s) { s.osNetworkDown = true; }),
         StallTrace::C},
        {"ratio exactly 0.9", with([](TraceSignals& s) { s.window->rho = 0.9; }), StallTrace::C},
        {"ratio below 0.9", with([](TraceSignals& s) { s.window->rho = 0.89; }), StallTrace::U},
        {"buffer exactly 3000", with([](TraceSignals& s) { s.bufferedMs = 3000; }), StallTrace::C},
        {"buffer 2999", with([](TraceSignals& s) { s.bufferedMs = 2999; }), StallTrace::U},
        {"frames stalled 5000 ms with audio", with([](TraceSignals& s) {
             // The decoder error is cleared so that the stalled frames alone must carry the
             // verdict.
             s.decoderError = false;
             s.framesStalledMs = 5000;
             s.audioProgressing = true;
         }),
         StallTrace::C},
        {"frames stalled 4999 ms with audio", with([](TraceSignals& s) {
             s.decoderError = false;
             s.framesStalledMs = 4999;
             s.audioProgressing = true;
         }),
         StallTrace::U},
        {"frames stalled without audio", with([](TraceSignals& s) {
             s.decoderError = false;
             s.framesStalledMs = 9000;
         }),
         StallTrace::U},
        {"dropped share above 0.3", with([](TraceSignals& s) {
             // The limit for dropped frames is exclusive: 0.31 gives C and 0.3 does not, unlike
             // the inclusive limits for ratio and buffer.
             s.decoderError = false;
             s.droppedFrameRatio = 0.31;
         }),
         StallTrace::C},
        {"dropped share exactly 0.3", with([](TraceSignals& s) {
             s.decoderError = false;
             s.droppedFrameRatio = 0.3;
         }),
         StallTrace::U},
        {"phi stands in without a window", with([](TraceSignals& s) {
             s.window.reset();
             s.phi = 0.95;
         }),
         StallTrace::C},
        {"the window's rho wins over phi", with([](TraceSignals& s) {
             // With rho 0.5 the ratio test fails although phi would pass it, so phi is a fallback
             // and not a second chance.
             s.window->rho = 0.5;
             s.phi = 0.95;
         }),
         StallTrace::U},
        {"no ratio at all", with([](TraceSignals& s) { s.window.reset(); }), StallTrace::U},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StallTraceClassifier::classify(c.signals), c.expected) << c.label;
}

TEST(StallTraceClassifier, OutsideSignals) {
    const auto starving = [] {
        TraceSignals s;
        s.window = windowOf(StallTrace::A, 0.5);
        return s;
    };
    TraceSignals down = starving();
    down.osNetworkDown = true;
    EXPECT_EQ(StallTraceClassifier::classify(down), StallTrace::B);
    TraceSignals dns = starving();
    dns.dnsBothFail = true;
    EXPECT_EQ(StallTraceClassifier::classify(dns), StallTrace::B);
    TraceSignals checks = starving();
    checks.checkBothFail = true;
    EXPECT_EQ(StallTraceClassifier::classify(checks), StallTrace::B);
    // The same object is used twice: alone the source error gives K_HARD, and adding failed checks
    // turns it into B, which proves that B is tested first.
    TraceSignals hard = starving();
    hard.hardSourceError = true;
    EXPECT_EQ(StallTraceClassifier::classify(hard), StallTrace::K_HARD);
    hard.checkBothFail = true;
    EXPECT_EQ(StallTraceClassifier::classify(hard), StallTrace::B);

    TraceSignals hls = starving();
    hls.hls = StallTrace::K_CLIFF;
    EXPECT_EQ(StallTraceClassifier::classify(hls), StallTrace::K_CLIFF);
    // U from the HLS side means no opinion, so the window's A comes through again.
    hls.hls = StallTrace::U;
    EXPECT_EQ(StallTraceClassifier::classify(hls), StallTrace::A);
    EXPECT_EQ(StallTraceClassifier::classify(starving()), StallTrace::A);
    EXPECT_EQ(StallTraceClassifier::classify(TraceSignals{}), StallTrace::U);
}

// A conflict means that phi and rho lie on different sides of 0.9, with 0.9 itself on the upper
// side: 0.9 and 0.5 conflict, 0.95 and 0.9 do not. If either value is missing there is nothing to
// compare.
TEST(StallTraceClassifier, Conflict) {
    const struct {
        std::optional<double> phi, rho;
        bool expected;
    } cases[] = {{0.9, 0.5, true},
                 {0.5, 0.9, true},
                 {0.95, 0.9, false},
                 {0.2, 0.89, false},
                 {std::nullopt, 0.95, false},
                 {0.95, std::nullopt, false},
                 {std::nullopt, std::nullopt, false}};
    for (const auto& c : cases)
        EXPECT_EQ(StallTraceClassifier::conflict(c.phi, c.rho), c.expected)
            << (c.phi ? *c.phi : -1) << " " << (c.rho ? *c.rho : -1);
}

TEST(StallTrace, Names) {
    // Must follow the order of allStallTraces and have an entry for each of its elements, because
    // the loop takes its bound from there.
    const char* expected[] = {"C", "B", "K_HARD", "A", "A_CUT", "K_CLIFF", "U"};
    for (size_t i = 0; i < allStallTraces.size(); ++i) {
        EXPECT_EQ(name(allStallTraces[i]), expected[i]);
        EXPECT_EQ(stallTraceFromName(expected[i]), allStallTraces[i]);
    }
    EXPECT_EQ(stallTraceFromName("k_hard"), std::nullopt);
    EXPECT_EQ(stallTraceFromName(""), std::nullopt);
}
