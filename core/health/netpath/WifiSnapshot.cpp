/*
 * Filters, classifies and prints Wi-Fi readings, each of which may be missing.
 */
#include "core/health/netpath/WifiSnapshot.h"

namespace ondrel {

const WifiSnapshot WifiSnapshot::EMPTY{};

WifiSnapshot WifiSnapshot::of(std::optional<int> frequencyMhz, std::optional<int> rssiDbm,
                              std::optional<int> linkMbps) {
    WifiSnapshot s;
    if (frequencyMhz && *frequencyMhz > 0) s.frequencyMhz = frequencyMhz;
    // Each reading is judged alone: of(5180, 0, 866) drops the 0 and keeps the other two.
    if (rssiDbm && *rssiDbm >= -100 && *rssiDbm <= -1) s.rssiDbm = rssiDbm;
    if (linkMbps && *linkMbps > 0) s.linkMbps = linkMbps;
    return s;
}

WifiBand WifiSnapshot::classify(std::optional<int> f) {
    if (!f) return WifiBand::UNKNOWN;
    if (*f >= 2400 && *f < 2500) return WifiBand::B24;
    // The ranges of B5 and B6 meet without a gap, 5924 being B5 and 5925 B6, while 2500 to 4899
    // belongs to no band.
    if (*f >= 4900 && *f <= 5924) return WifiBand::B5;
    if (*f >= 5925) return WifiBand::B6;
    return WifiBand::UNKNOWN;
}

std::string WifiSnapshot::description() const {
    const auto text = [](const std::optional<int>& v) {
        return v ? std::to_string(*v) : std::string("null");
    };
    return "WifiSnapshot(f=" + text(frequencyMhz) + ", rssi=" + text(rssiDbm) + ", link=" + text(linkMbps) +
           ")";
}

} // namespace ondrel
