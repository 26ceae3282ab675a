#pragma once

#include "core/health/speed/ManualGate.h"
#include "core/health/speed/SpeedProbe.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

class ChunkClient;
class NetPathWatch;
class Preferences;
class SpeedBackoff;
class SpeedRefStore;

// The user's speed test of the settings page from gate to record: it asks the manual-test
// gate, downloads from the speed-test service, hands the bytes and the normal-or-not judgement
// to whoever keeps the byte budget, and records a good figure in the speed history.
struct ManualSpeedTest {
    static constexpr int64_t TIME_LIMIT_MS = 10'000;
    static constexpr std::string_view HISTORY_KEY = "st_history";

    struct Outcome {
        std::optional<ManualGate::Block> blocked; // refused before anything was sent
        bool measured = false;                    // complete with a figure above 0
        float mbps = 0;                           // the figure when measured, else 0
        bool lowerBound = false;                  // cut by the byte cap: the line may be faster
        int64_t bytes = 0;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // What the run reaches besides its arguments; each absent one is the process-wide default.
    struct Reach {
        ChunkClient* client = nullptr;     // the shared probe session
        std::optional<std::string> url;    // the configured service's download address
        NetPathWatch* watch = nullptr;     // the shared path watcher
        SpeedBackoff* backoff = nullptr;   // the shared back-off over `ud`
        const Clock* probeClock = nullptr; // the runs' clock
    };

    // Blocks the calling thread for the whole test; never call it on the main thread.
    static Outcome run(SpeedProbe::Handle& handle, SpeedRefStore& store, Preferences& ud, bool online,
                       const SpeedProbe::LiveCallback& onLive = {});
    static Outcome run(SpeedProbe::Handle& handle, SpeedRefStore& store, Preferences& ud, bool online,
                       const SpeedProbe::LiveCallback& onLive, const Reach& reach);

    static bool isValidMeasurement(const SpeedProbe::Result& r) { return r.complete && r.mbps > 0; }
};

} // namespace ondrel
