#pragma once

#include "core/base/LogOnChange.h"
#include "core/base/MainQueueLink.h"
#include "core/base/TimerSource.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/session/parts/LiveParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

class BackgroundSchedule;
class Clock;
class Engine;
class LiveStallDiagnosis;

// The live session's background speed test: on the schedule of process uptime, only while
// nothing plays; and the user's manual results while the session runs. It reads the stall
// diagnosis through that one's interface. Main thread; owned by the session.
class LiveBackgroundProbe {
public:
    // What the test reads of the session when it decides to start.
    struct Facts {
        bool mayTest = false; // a catch-up programme, a refusal stop, no source, or one that played
        bool online = true;
        // The link's effective rate, kbit/s.
        std::optional<double> linkRate;
    };
    struct Services {
        const Clock& clock;
        TimerSource& timers;
        Engine& engine;
        LiveStallDiagnosis& stall;
        const std::function<void(std::function<void()>)>& spawn;
        std::shared_ptr<MainQueueLink> main;
        // The test itself comes from its probes part.
        LiveParts& parts;
        // None: the process's.
        BackgroundSchedule* schedule = nullptr;
        // When the program started, epoch ms; none: the process's start.
        std::optional<int64_t> processStartWallMs;
        std::function<Facts()> facts;
    };

    static constexpr int64_t kAbortCheckMs = 100;

    explicit LiveBackgroundProbe(Services services);
    ~LiveBackgroundProbe();

    void poll();
    void tryStart();
    void abortCheck();
    void done(const std::shared_ptr<SpeedProbe::Handle>& handle, const SpeedProbe::Result& result,
              const std::optional<std::string>& key);
    void stop();
    // A confirmed stall stops a running test: true when one ran.
    bool cancelForStall();
    void attachManualResults();
    void detachManualResults();

    bool running() const { return handle_ != nullptr; }
    int64_t lastEndAt() const { return lastEndAt_; }

private:
    class ManualSink;
    BackgroundSchedule& schedule() const;

    Services services_;
    // Dies with the test: posted work checks it.
    const std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::shared_ptr<SpeedProbe::Handle> handle_;
    int64_t lastEndAt_ = -1;
    int64_t nextPollAt_ = 0;
    std::unique_ptr<TimerSource::Handle> abortTimer_;
    LogOnChange waitLog_;
    std::shared_ptr<ManualSink> manualSink_;
};

} // namespace ondrel
