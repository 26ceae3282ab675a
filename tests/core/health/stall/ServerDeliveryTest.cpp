#include "core/health/GatewayRtt.h"
#include "core/health/ReportTransport.h"
#include "core/health/ServerDelivery.h"
#include "core/health/WifiSnapshot.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

StallTick tickAt(int64_t t, int64_t dMs, int64_t bytes) {
    return StallTick{t, dMs, bytes, 0, true, true};
}

VerdictClass usualLine() {
    return VerdictClass{false, 100, true, false, false, true, 1.0};
}

} // namespace

TEST(ServerDelivery, RateOverTheLastTenSeconds) {
    // Twelve 500 ms ticks up to t = 20 000, each 62 500 bytes (1000 kbit/s).
    std::vector<StallTick> ticks;
    for (int i = 0; i < 12; ++i)
        ticks.push_back(tickAt(14'500 + 500 * i, 500, 62'500));
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(ticks, 20'000), 1000); // 12 ticks, 6000 ms
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(ticks, 24'499), 1000);
    EXPECT_EQ(ServerDelivery::rateKbps(ticks, 24'500), std::nullopt); // the oldest is exactly 10 s old: out
    EXPECT_EQ(ServerDelivery::rateKbps(ticks, 19'999), std::nullopt); // the 20 000 tick is not yet
    EXPECT_EQ(ServerDelivery::rateKbps({}, 0), std::nullopt);

    const std::vector<StallTick> justEnough{tickAt(1000, 2000, 250'000), tickAt(3000, 2000, 250'000),
                                            tickAt(5000, 2000, 250'000)};
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(justEnough, 5000), 1000);
    const std::vector<StallTick> short1{tickAt(1000, 2000, 250'000), tickAt(3000, 2000, 250'000),
                                        tickAt(5000, 1999, 250'000)};
    EXPECT_EQ(ServerDelivery::rateKbps(short1, 5000), std::nullopt);
    // A tick exactly 10 s old is outside the window.
    const std::vector<StallTick> edge{tickAt(0, 2000, 1), tickAt(4000, 2000, 250'000),
                                      tickAt(7000, 2000, 250'000), tickAt(10'000, 2000, 250'000)};
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(edge, 10'000), 1000);
}

TEST(ServerDelivery, WallRate) {
    using S = ServerDelivery::ByteSample;
    const std::vector<S> samples{{0, 0}, {2000, 100'000}, {8000, 750'000}};
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 8000), 750); // 750 000 bytes in 8 s
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 10'000), 750);
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 12'000), 650'000 * 8.0 / 6000); // exactly 6 s
    EXPECT_EQ(ServerDelivery::wallRateKbps(samples, 12'001), std::nullopt); // only one sample left
    const std::vector<S> fiveSeconds{{0, 0}, {5999, 600'000}};
    EXPECT_EQ(ServerDelivery::wallRateKbps(fiveSeconds, 6000), std::nullopt);
    const std::vector<S> falling{{0, 5000}, {7000, 10}};
    EXPECT_EQ(ServerDelivery::wallRateKbps(falling, 7000), std::nullopt);
    EXPECT_EQ(ServerDelivery::deliveryKbps(true, {}, samples, 8000), 750.0);
    EXPECT_EQ(ServerDelivery::deliveryKbps(false, {}, samples, 8000), std::nullopt);
}

TEST(ServerDelivery, RatioAndSourceBelowR) {
    EXPECT_EQ(ServerDelivery::ratio(450.0, 500.0), 0.9);
    EXPECT_EQ(ServerDelivery::ratio(450.0, 0.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(INFINITY, 5.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(std::nullopt, 5.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(1.0, std::nullopt), std::nullopt);
    EXPECT_TRUE(ServerDelivery::sourceBelowR(449.0, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(450.0, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(std::nullopt, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(100.0, -1.0));
}

TEST(ServerDelivery, WitnessLineNormal) {
    const Witness w{10'000, 5, "h", 4000, false, false};
    EXPECT_TRUE(ServerDelivery::witnessLineNormal(w, 6, 5000.0, 100'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 6, 5000.0, 100'001));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 5, 5000.0, 20'000)); // the same channel
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 6, 5001.0, 20'000));
    EXPECT_TRUE(ServerDelivery::witnessLineNormal(w, 6, std::nullopt, 20'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, std::nullopt, std::nullopt, 20'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(std::nullopt, 6, std::nullopt, 20'000));
}

TEST(ServerDelivery, VerdictLineNormal) {
    const std::optional<std::string> key = "wifi|-|1a2b3c4d";
    const auto normal = [&](std::optional<VerdictClass> v, std::optional<double> line,
                            std::optional<std::string> vk, std::optional<std::string> ck,
                            std::optional<int64_t> age, std::optional<double> r) {
        return ServerDelivery::verdictLineNormal(v, line, vk, ck, age, r);
    };
    EXPECT_TRUE(normal(usualLine(), 13.0, key, key, 0, 10'000.0)); // 13 / 1.3 = 10
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, 10'001.0));
    EXPECT_TRUE(normal(usualLine(), 13.0, key, key, 1'800'000, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 1'800'001, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, -1, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, "eth|-|1a2b3c4d", 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, "?", "?", 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, " ", " ", 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, std::nullopt, key, 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, 0.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, std::nullopt));
    EXPECT_FALSE(normal(usualLine(), std::nullopt, key, key, 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, std::nullopt, 10'000.0));
    EXPECT_FALSE(normal(std::nullopt, 13.0, key, key, 0, 10'000.0));
    VerdictClass unusual = usualLine();
    unusual.usual = false;
    EXPECT_FALSE(normal(unusual, 13.0, key, key, 0, 10'000.0));
    VerdictClass noRatio = usualLine();
    noRatio.ratio.reset();
    EXPECT_FALSE(normal(noRatio, 13.0, key, key, 0, 10'000.0));
    VerdictClass insufficient = usualLine();
    insufficient.insufficient = true;
    EXPECT_FALSE(normal(insufficient, 13.0, key, key, 0, 10'000.0));
}

TEST(GatewayRtt, Evaluate) {
    using P = GatewayProbeResult;
    const std::vector<P> mixed{P::reply(3), P::reply(900), P::timeout(), P::reply(12)};
    EXPECT_EQ(GatewayRtt::evaluate(mixed), (GatewayRtt::Result{true, 12, 500, 0.25, 4}));
    const std::vector<P> lost{P::timeout(), P::timeout()};
    EXPECT_EQ(GatewayRtt::evaluate(lost), (GatewayRtt::Result{false, std::nullopt, std::nullopt, 1.0, 2}));
    EXPECT_EQ(GatewayRtt::evaluate({}), GatewayRtt::Result::UNKNOWN);
    EXPECT_EQ(GatewayRtt::Result::UNKNOWN, (GatewayRtt::Result{false, std::nullopt, std::nullopt, 0.0, 0}));
    const std::vector<P> one{P::reply(7)};
    EXPECT_EQ(GatewayRtt::evaluate(one), (GatewayRtt::Result{true, 7, 7, 0.0, 1}));
    std::vector<P> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back(P::reply(i));
    const auto r = GatewayRtt::evaluate(twenty);
    EXPECT_EQ(r.p50Ms, 10);
    EXPECT_EQ(r.p95Ms, 19);
    EXPECT_TRUE(P::timeout().isTimeout());
    EXPECT_NE(P::reply(5), P::reply(6));
}

TEST(WifiSnapshot, KeepsPlausibleReadings) {
    EXPECT_EQ(WifiSnapshot::of(5180, -60, 866), (WifiSnapshot{5180, -60, 866}));
    EXPECT_EQ(WifiSnapshot::of(5180, 0, 866).rssiDbm, std::nullopt);
    EXPECT_EQ(WifiSnapshot::of(5180, -101, 866).rssiDbm, std::nullopt);
    EXPECT_EQ(WifiSnapshot::of(5180, -100, 866).rssiDbm, -100);
    EXPECT_EQ(WifiSnapshot::of(5180, -1, 866).rssiDbm, -1);
    EXPECT_EQ(WifiSnapshot::of(0, -60, 0), (WifiSnapshot{std::nullopt, -60, std::nullopt}));
    EXPECT_TRUE(WifiSnapshot::EMPTY.isEmpty());
    EXPECT_FALSE(WifiSnapshot::of(std::nullopt, std::nullopt, 1).isEmpty());
    EXPECT_EQ(WifiSnapshot::EMPTY.description(), "WifiSnapshot(f=null, rssi=null, link=null)");
    EXPECT_EQ(WifiSnapshot::of(5180, -60, std::nullopt).description(),
              "WifiSnapshot(f=5180, rssi=-60, link=null)");
}

TEST(WifiSnapshot, Bands) {
    const struct {
        std::optional<int> f;
        WifiBand band;
    } cases[] = {{std::nullopt, WifiBand::UNKNOWN},
                 {2399, WifiBand::UNKNOWN},
                 {2400, WifiBand::B24},
                 {2499, WifiBand::B24},
                 {2500, WifiBand::UNKNOWN},
                 {4899, WifiBand::UNKNOWN},
                 {4900, WifiBand::B5},
                 {5924, WifiBand::B5},
                 {5925, WifiBand::B6},
                 {7115, WifiBand::B6}};
    for (const auto& c : cases) {
        EXPECT_EQ(WifiSnapshot::classify(c.f), c.band) << (c.f ? *c.f : -1);
        EXPECT_EQ((WifiSnapshot{c.f, std::nullopt, std::nullopt}).band(), c.band);
    }
    EXPECT_EQ(name(WifiBand::B24), "B24");
    EXPECT_EQ(name(WifiBand::UNKNOWN), "UNKNOWN");
}

TEST(ReportTransport, FromThePathTransport) {
    EXPECT_EQ(reportTransportOf("wifi"), ReportTransport::WIFI);
    EXPECT_EQ(reportTransportOf("eth"), ReportTransport::LAN);
    EXPECT_EQ(reportTransportOf("cell"), ReportTransport::OTHER);
    EXPECT_EQ(reportTransportOf(""), ReportTransport::OTHER);
    EXPECT_EQ(reportTransportOf("WIFI"), ReportTransport::OTHER);
    EXPECT_EQ(name(ReportTransport::LAN), "LAN");
}
