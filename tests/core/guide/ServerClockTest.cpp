/*
 * Checks how ServerClock derives the offset between server and device time from samples of both. A
 * table feeds sample sequences to a new clock and compares the final skew; the other tests cover
 * the change callback and the corrected time. All times are in milliseconds unless a name says
 * seconds.
 */
#include "core/guide/ServerClock.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

constexpr int64_t kT = 1'800'000'000'000; // a plausible device time
constexpr int64_t kMin = 60'000;

// A server time and the device time at which it was received.
struct Sample {
    int64_t server;
    int64_t local;
};

// The samples are fed in order, and `skew` is expected after the last one.
struct Case {
    const char* name;
    std::vector<Sample> samples;
    int64_t skew;
};

} // namespace

TEST(ServerClock, SampleDecisions) {
    // A large offset needs a second sample that agrees: in the second case both clocks advance
    // 60,000 ms, so 10 minutes is adopted. A gap of 500 ms is too short, yet that sample becomes
    // the pending one, and the next, 1,000 ms after it, confirms.
    const Case cases[] = {
        {"10 minutes ahead once: recorded, not adopted", {{kT + 10 * kMin, kT}}, 0},
        {"confirmed a minute later", {{kT + 10 * kMin, kT}, {kT + 11 * kMin, kT + kMin}}, 10 * kMin},
        {"second sample only 500 ms later", {{kT + 10 * kMin, kT}, {kT + 10 * kMin + 500, kT + 500}}, 0},
        {"the too-close sample replaced the pending one",
         {{kT + 10 * kMin, kT}, {kT + 10 * kMin + 500, kT + 500}, {kT + 10 * kMin + 1500, kT + 1500}},
         10 * kMin},
        {"elapsed times differ by 5 seconds", {{kT + 10 * kMin, kT}, {kT + 11 * kMin + 5000, kT + kMin}}, 0},
        {"3 days off is ignored and keeps the pending sample",
         {{kT + 10 * kMin, kT}, {kT + 3 * 1440 * kMin, kT + kMin / 2}, {kT + 11 * kMin, kT + kMin}},
         10 * kMin},
        {"4 minutes off adopted at once", {{kT + 4 * kMin, kT}}, 4 * kMin},
        {"behind by 4 minutes adopted at once", {{kT - 4 * kMin, kT}}, -4 * kMin},
        {"device clock before 2026 adopts any difference", {{kT, 978'307'200'000}}, kT - 978'307'200'000},
        {"zero and negative samples change nothing", {{0, kT}, {-5, kT}}, 0},
        {"extreme values do not overflow", {{INT64_MAX, INT64_MIN + 1}}, INT64_MAX},
    };
    for (const Case& c : cases) {
        const test::ManualClock device{kT};
        ServerClock clock(device);
        for (const Sample& s : c.samples)
            clock.onServerTime(s.server, s.local);
        EXPECT_EQ(clock.skewMs(), c.skew) << c.name;
    }
}

TEST(ServerClock, ChangeCallbackOnlyForMovesBeyond30Seconds) {
    const test::ManualClock device{kT};
    ServerClock clock(device);
    int calls = 0;
    clock.setOnChange([&] { ++calls; });
    clock.onServerTime(kT + 40'000);
    EXPECT_EQ(calls, 1);
    // The skew moves by 5 seconds: adopted, but too little for a callback.
    clock.onServerTime(kT + 45'000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clock.skewMs(), 45'000);
    // Drops the skew from 45 seconds to 0, a move large enough to report.
    clock.onDeviceClockChanged();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(clock.skewMs(), 0);
}

TEST(ServerClock, CorrectedNow) {
    test::ManualClock device{1'800'000'000'999};
    ServerClock clock(device);
    // The trailing 999 ms are cut off, not rounded up.
    EXPECT_EQ(clock.nowSec(), 1'800'000'000);
    EXPECT_FALSE(clock.deviceClockBroken());
    clock.onServerTime(device.wallMs() + 2'000);
    EXPECT_EQ(clock.nowMs(), device.wallMs() + 2'000);
    device.setWallMs(978'307'200'000);
    EXPECT_TRUE(clock.deviceClockBroken());
}
