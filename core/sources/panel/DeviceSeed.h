#pragma once

#include "core/sources/panel/DeviceIdentity.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

// The secure random source could not deliver; no seed is made from anything weaker.
class DeviceSeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes, finds and hashes the installation's random seed.
struct DeviceSeed {
    // Mixed into the hash; changing it would change every paired device's ID and key.
    static constexpr std::string_view salt = "ondrel-panel1";
    static constexpr std::string_view macPrefix = "0A";

    // Where the seed is kept between runs.
    class Store {
    public:
        virtual ~Store() = default;
        virtual std::optional<std::string> read() = 0;
        // Failures are not reported: the seed is then used for this run only.
        virtual void write(const std::string& seed) = 0;
    };

    // "rnd:" and 32 lower-case hex digits from 16 bytes of getrandom(2).
    // Throws DeviceSeedError when the system's random source fails.
    static std::string newRandom();

    // The stored seed exactly as read, unless it is blank (spaces and tabs); else a new
    // seed, written to the store and answered even when the write failed.
    static std::string resolve(Store& store, const std::function<std::string()>& random = newRandom);

    // SHA-256 of seed + "|" + salt: bytes 0-4 give the ID's groups, bytes 5-6 the key.
    static DeviceIdentity identity(std::string_view seed, std::string_view prefix);
};

} // namespace ondrel

namespace ondrel {

// The seed in a file of its own (mode 0600), replaced atomically.
class FileSeedStore final : public DeviceSeed::Store {
public:
    static constexpr const char* kFileName = "device-seed";

    explicit FileSeedStore(std::filesystem::path file)
        : file_(std::move(file)) {}
    // Nothing when the file is missing, unreadable or not UTF-8.
    std::optional<std::string> read() override;
    void write(const std::string& seed) override;

private:
    std::filesystem::path file_;
};

} // namespace ondrel
