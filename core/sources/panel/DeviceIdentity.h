#pragma once

#include <filesystem>
#include <string>

namespace ondrel {

// How the web panel knows this device: an address-like ID and a four-digit key, both
// shown to the user and derived from the installation's seed.
struct DeviceIdentity {
    std::string mac{}; // "<prefix>:XX:XX:XX:XX:XX"
    std::string key{}; // "1000".."9999"

    // The program's prefix of the ID.
    static constexpr const char* kAppPrefix = "12";

    // The identity of this installation: the seed of "device-seed" in the data folder,
    // made there on first use. Throws DeviceSeedError when no secure seed can be made.
    static DeviceIdentity load(const std::filesystem::path& dataFolder);

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

} // namespace ondrel
