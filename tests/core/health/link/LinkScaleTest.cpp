/*
 * Checks the rules that turn link figures into a score from 0 to 1, a reason and a colour, along
 * with the two curves behind them and the reading of a contracted speed. Too little data or
 * playback gives gray before any rule applies. After that some conditions force 0, while others
 * cap the score or lower it. The reason names the rule that decided, which is how the table tells
 * apart rules that lead to the same score.
 */
#include "core/health/link/LinkScale.h"

#include "core/health/link/LinkColors.h"
#include "core/health/speed/SpeedNumber.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using namespace ondrel;

namespace {

// Playing long enough, with data, a capacity figure and a steady buffer: a full score unless a
// case changes something.
struct In {
    LinkInputs v;

    // The playback time sits exactly on its threshold, so one millisecond less is enough to turn a
    // case gray.
    In() {
        v.hasData = true;
        v.sincePlayMs = 5000;
        v.cBar = 10.0;
        v.bufferStableOrFull = true;
    }

    // Like the setters below, it assigns and then returns the object, so a table row can chain
    // several changes.
    In& hasData(bool b) { return v.hasData = b, *this; }
    In& sincePlayMs(int64_t ms) { return v.sincePlayMs = ms, *this; }
    In& cBar(std::optional<double> x) { return v.cBar = x, *this; }
    In& rNeed(double x) { return v.rNeed = x, *this; }
    In& baseline(double x) { return v.baseline = x, *this; }
    In& contract(double x) { return v.contract = x, *this; }
    // Level and direction are set together because the low-buffer rule needs both: 1.9 s scores 0
    // while falling and has no effect while steady.
    In& buffer(double s, bool falling) { return v.bufferS = s, v.bufferFalling = falling, *this; }
    In& unsteady() { return v.bufferStableOrFull = false, *this; }
    In& stalls(int n) { return v.stalls10min = n, *this; }
    In& rtt(double x) { return v.rttRatio = x, *this; }
    In& jitter(double x) { return v.jitterRatio = x, *this; }
};

} // namespace

TEST(LinkScale, Evaluate) {
    // Capacity is 10 unless changed. Half the usual capacity gives q = 10 / 20 = 0.5 and a score
    // of 0.25. With contract and baseline the two scores are averaged, not the ratios: (0.25 + 1)
    // / 2 = 0.625, whereas the mean ratio of 0.75 would score about 0.667. Latency acts as a cap
    // of 0.5, so a score of 0.25 keeps both its value and its reason.
    const struct {
        const char* name;
        In in;
        double x;
        const char* reason;
    } cases[] = {
        {"no data", In().hasData(false), 0, "gray"},
        {"4999 ms of playback", In().sincePlayMs(4999), 0, "gray"},
        {"at 5000 ms the rules apply", In(), 1.0, "ok"},
        {"two stalls despite ample headroom", In().stalls(2).rNeed(1.0), 0, "stalls"},
        {"one stall caps at half", In().stalls(1), 0.5, "stall"},
        {"low falling buffer", In().buffer(1.9, true), 0, "buffer"},
        {"buffer at the low mark", In().buffer(2.0, true), 1.0, "ok"},
        {"low steady buffer", In().buffer(1.9, false), 1.0, "ok"},
        {"headroom 1.39", In().rNeed(10.0 / 1.39), 0, "headroom"},
        {"headroom 1.4", In().cBar(14.0).rNeed(10.0), 0.25, "h"},
        {"headroom 1.7", In().cBar(17.0).rNeed(10.0), 0.625, "h"},
        {"headroom 2 has no cap", In().rNeed(5.0), 1.0, "ok"},
        {"rate needed of 0 is no headroom", In().rNeed(0.0), 1.0, "ok"},
        {"half the usual capacity", In().baseline(20.0), 0.25, "q"},
        {"usual capacity reached", In().baseline(10.0), 1.0, "ok"},
        {"baseline of 0 is no share", In().baseline(0.0), 1.0, "ok"},
        {"contract alone", In().contract(20.0), 0.25, "q"},
        {"contract and baseline weigh half each", In().contract(20.0).baseline(10.0), 0.625, "q"},
        {"contract of 0 is ignored", In().contract(0.0), 1.0, "ok"},
        {"round trip ratio 2", In().rtt(2.0), 0.5, "latency"},
        {"jitter ratio 2", In().rtt(1.9).jitter(2.0), 0.5, "latency"},
        {"round trip ratio 1.9", In().rtt(1.9), 1.0, "ok"},
        {"latency comes before the stall cap", In().rtt(3.0).stalls(1), 0.5, "latency"},
        {"latency leaves a low score alone", In().baseline(20.0).rtt(3.0), 0.25, "q"},
        {"no capacity, steady buffer", In().cBar(std::nullopt), 1.0, "ok"},
        {"no capacity, buffer not steady", In().cBar(std::nullopt).unsteady(), 0.5, "cold"},
        {"no capacity, one stall", In().cBar(std::nullopt).stalls(1), 0.5, "stall"},
    };
    for (const auto& c : cases) {
        const LinkResult r = LinkScale::evaluate(c.in.v);
        EXPECT_NEAR(r.x, c.x, 1e-9) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        const bool gray = std::string(c.reason) == "gray";
        EXPECT_EQ(r.gray, gray) << c.name;
        // The colour follows from the score except when gray, where a score of 0 must not show up
        // as the ramp's lowest colour.
        EXPECT_EQ(r.hex, gray ? std::string(LinkColors::GRAY) : LinkColors::hex(r.x)) << c.name;
    }
}

TEST(LinkScale, RatiosAreReportedEvenWhenGray) {
    const LinkResult r = LinkScale::evaluate(In().hasData(false).rNeed(4.0).baseline(20.0).v);
    EXPECT_TRUE(r.gray);
    // 10 / 4 for the headroom and 10 / 20 for the share: both are worked out even though the score
    // is withheld.
    EXPECT_EQ(r.h, 2.5);
    EXPECT_EQ(r.q, 0.5);
    EXPECT_EQ(r.hex, "#8A8F98");
}

TEST(LinkScale, MapQ) {
    // Straight segments join (0.3, 0), (0.5, 0.25), (0.8, 0.75) and (0.9, 1), flat beyond both
    // ends. For 0.65, halfway along the middle segment, that gives 0.25 + 0.5 × 0.5 = 0.5. NaN
    // scores 0.
    const struct {
        double v;
        double score;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-1, 0},
        {0.3, 0},
        {0.4, 0.125},
        {0.5, 0.25},
        {0.65, 0.5},
        {0.8, 0.75},
        {0.85, 0.875},
        {0.9, 1},
        {3, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LinkScale::mapQ(c.v), c.score, 1e-12) << c.v;
}

TEST(LinkScale, MapH) {
    const struct {
        double h;
        double cap;
    } cases[] = {{1.4, 0.25}, {1.7, 0.625}, {1.999, 0.99875}, {2.0, 1}, {9, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(LinkScale::mapH(c.h), c.cap, 1e-9) << c.h;
}

TEST(LinkScale, ParseContract) {
    // Surrounding white space, a decimal comma, an exponent and a single trailing f or d in either
    // case are accepted. The result must be finite and above 0, so "1e999", which overflows a
    // double, is turned down along with the words for infinity and NaN.
    const struct {
        std::optional<std::string> text;
        std::optional<double> mbps;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {" 100 ", 100},
        {"\n100\t", 100},
        {"50,5", 50.5},
        {"100f", 100},
        {"2.D", 2},
        {"1e3", 1000},
        {"1e3d", 1000},
        {"+7", 7},
        {"0x20", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"f", std::nullopt},
        {"100ff", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"NaN", std::nullopt},
        {"1e999", std::nullopt},
        {"12 5", std::nullopt},
        {"100 Mbit", std::nullopt},
    };
    for (const auto& c : cases) {
        // The view points into the table's own string, which outlives the call.
        const std::optional<std::string_view> text =
            c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
        EXPECT_EQ(LinkScale::parseContract(text), c.mbps) << c.text.value_or("(none)");
    }
}

TEST(LinkScale, FormatMbpsIsTheSharedSpeedNumber) {
    // Compared with the other formatter instead of fixed texts: what matters here is that the two
    // agree for both decimal separators.
    for (double v : {0.0, 0.456, 12.34, 99.96, 250.0})
        for (char sep : {'.', ','})
            EXPECT_EQ(LinkScale::formatMbps(v, sep), SpeedNumber::format(v, sep)) << v;
}
