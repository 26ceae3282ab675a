/*
 * Pins the edge values of the Wi-Fi readings and of the transport kinds used for reports.
 * Implausible readings become absent field by field, and the band is derived from the frequency
 * alone. Path transport strings map to a small enum whose fallback is OTHER.
 */
#include "core/health/netpath/ReportTransport.h"
#include "core/health/netpath/WifiSnapshot.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(WifiSnapshot, KeepsPlausibleReadings) {
    EXPECT_EQ(WifiSnapshot::of(5180, -60, 866), (WifiSnapshot{5180, -60, 866}));
    // Signal levels from -100 to -1 are kept; 0 and -101 lie just outside and become absent.
    EXPECT_EQ(WifiSnapshot::of(5180, 0, 866).rssiDbm, std::nullopt);
    EXPECT_EQ(WifiSnapshot::of(5180, -101, 866).rssiDbm, std::nullopt);
    EXPECT_EQ(WifiSnapshot::of(5180, -100, 866).rssiDbm, -100);
    EXPECT_EQ(WifiSnapshot::of(5180, -1, 866).rssiDbm, -1);
    // A zero frequency or link speed counts as no reading, and dropping it leaves the valid signal
    // level in place.
    EXPECT_EQ(WifiSnapshot::of(0, -60, 0), (WifiSnapshot{std::nullopt, -60, std::nullopt}));
    EXPECT_TRUE(WifiSnapshot::EMPTY.isEmpty());
    EXPECT_FALSE(WifiSnapshot::of(std::nullopt, std::nullopt, 1).isEmpty());
    EXPECT_EQ(WifiSnapshot::EMPTY.description(), "WifiSnapshot(f=null, rssi=null, link=null)");
    EXPECT_EQ(WifiSnapshot::of(5180, -60, std::nullopt).description(),
              "WifiSnapshot(f=5180, rssi=-60, link=null)");
}

TEST(WifiSnapshot, Bands) {
    // Rows sit at the band edges: 2400 to 2499 is B24, 2500 to 4899 belongs to no band, and 5925
    // is the first value of B6.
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
    // Matching is case-sensitive, so an upper-case name falls back to OTHER.
    EXPECT_EQ(reportTransportOf("WIFI"), ReportTransport::OTHER);
    EXPECT_EQ(name(ReportTransport::LAN), "LAN");
}
