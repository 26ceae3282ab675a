#pragma once

#include "core/base/Clock.h"
#include "core/session/parts/LiveParts.h"

#include <memory>
#include <string>

namespace ondrel {

class ChunkClient;
class Preferences;
class SpeedBackoff;

// The live session's speed tests against the speed-test host of the settings. Without one
// configured nothing leaves the machine: the runs answer "not configured".
class SpeedTestProbes final : public LiveParts::Probes {
public:
    // The preferences must outlive every test. The back-off of the service is shared by every
    // test of the process (none: no back-off); no client: the process's transfer session.
    SpeedTestProbes(Preferences& preferences, std::shared_ptr<SpeedBackoff> backoff,
                    std::shared_ptr<ChunkClient> client = nullptr, const Clock& clock = Clock::system());

    StallProbeController::Runner fullTest(std::shared_ptr<const StallShared> shared) override;
    BackgroundRunner backgroundTest() override;

    // "K-105: hüküm testi kapandı …" of a finished stall-time test.
    static std::string verdictLine(const SpeedProbe::Handle& handle, int64_t elapsedMs,
                                   const SpeedProbe::Result& result);

private:
    std::string url() const;
    std::shared_ptr<ChunkClient> client() const;

    Preferences& preferences_;
    const std::shared_ptr<SpeedBackoff> backoff_;
    std::shared_ptr<ChunkClient> client_;
    const Clock& clock_;
};

} // namespace ondrel
