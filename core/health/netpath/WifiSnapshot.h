#pragma once

#include "core/health/netpath/WifiBand.h"

#include <optional>
#include <string>

namespace ondrel {

// What is known of the Wi-Fi link at a report; this platform takes no readings, so it stays empty.
struct WifiSnapshot {
    std::optional<int> frequencyMhz;
    std::optional<int> rssiDbm;
    std::optional<int> linkMbps;

    static constexpr int LINK_SPEED_UNKNOWN = -1;
    static const WifiSnapshot EMPTY;

    // Keeps only plausible readings.
    static WifiSnapshot of(std::optional<int> frequencyMhz, std::optional<int> rssiDbm,
                           std::optional<int> linkMbps);
    static WifiBand classify(std::optional<int> frequencyMhz);
    WifiBand band() const { return classify(frequencyMhz); }
    bool isEmpty() const { return !frequencyMhz && !rssiDbm && !linkMbps; }
    // "WifiSnapshot(f=5180, rssi=-60, link=null)"
    std::string description() const;

    friend bool operator==(const WifiSnapshot&, const WifiSnapshot&) = default;
};

} // namespace ondrel
