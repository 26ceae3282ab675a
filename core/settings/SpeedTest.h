#pragma once

#include "core/health/connectivity/IdleRttMeasure.h"
#include "core/health/speed/ManualSpeedTest.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedTestEndpoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class IdleRttStore;
class Preferences;

// What one speed test of the settings page measured.
struct SpeedResult {
    double mbit = 0;      // the download rate; 0 when the test was blocked
    int64_t pingMs = 0;   // mean connect time
    int64_t jitterMs = 0; // largest minus smallest connect time
    bool lowerBound = false;
    std::optional<std::string> blocked{}; // the reason, in the current language, when no download ran
    friend bool operator==(const SpeedResult&, const SpeedResult&) = default;
};

// The speed test of the settings page: timed connections to the speed-test service for ping
// and jitter, then the manual download test. Without a configured service nothing is sent.
namespace SpeedTest {

inline constexpr int64_t kJitterWarnAboveMs = 120;

struct Verdict {
    std::string_view key; // text key of the rating
    uint32_t rgb;         // 0xRRGGBB, opaque
    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// The rating of a rate in Mbit/s, the first that holds: at least 25, 12, 6, 3, else below 3.
Verdict verdict(double mbit);
// "≥ " for a lower bound, the rate with one decimal (a comma unless English), " Mbit/s".
std::string rateText(const SpeedResult& result, std::string_view languageCode);

struct Answer {
    std::optional<SpeedResult> result; // absent: nothing usable was measured
    bool notConfigured = false;        // no speed-test service is set; nothing was sent
    friend bool operator==(const Answer&, const Answer&) = default;
};

// What a run reaches; `standard` gives the process's own.
struct Setup {
    SpeedTestEndpoint endpoint;
    IdleRttMeasure::Network network;
    IdleRttStore* rttStore = nullptr;
    std::optional<std::string> netKey; // read once, at the start
    std::function<ManualSpeedTest::Outcome(SpeedProbe::Handle&)> download;
    std::string languageCode;
};
Setup standard(Preferences& prefs, std::string languageCode);

// Blocks for the whole test; run it on a worker. A cancellation of the handle seen after the
// connections ends the run with no result; one during the download stops it.
Answer run(const Setup& setup, SpeedProbe::Handle& handle);

} // namespace SpeedTest
} // namespace ondrel
