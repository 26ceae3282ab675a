#pragma once

#include "core/base/TimerSource.h"
#include "core/program/KanitTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {

class Kanit;

// The self-test run's script: what runs once a channel list is shown, and the end of the run.
// Its steps run later on the timer source; a step whose target has gone does not run, and
// steps due together run in the order they were scheduled. Main thread only.
class KanitDriver {
public:
    using Target = std::shared_ptr<KanitTarget>;

    KanitDriver(Kanit& kanit, TimerSource& timers);
    KanitDriver(const KanitDriver&) = delete;
    KanitDriver& operator=(const KanitDriver&) = delete;

    // In the self-test mode: the list-level switches at once, the timed steps scheduled, then
    // finish(). Outside it nothing.
    void afterList(const Target& target);
    // Once per process: the closing steps at two seconds before the end, the end of the run.
    void finish(const Target& target);

    // The session figures of the trace lines, whole seconds; -1 each without a session.
    static int64_t position(const std::optional<KanitTarget::Session>& session);
    static int64_t duration(const std::optional<KanitTarget::Session>& session);
    // The shortest decimal that reads back to the value; whole values end in ".0".
    static std::string shortest(double value);

private:
    using Step = std::function<void(const Target&)>;
    void after(double seconds, const Target& target, Step step);
    void favourites(KanitTarget& target, const std::vector<Channel>& rows, bool multi);
    void zapStep(const Target& target, int64_t steps);
    void catchUpStep(const Target& target, int64_t n);
    void closing(KanitTarget& target);
    void end(KanitTarget& target);

    Kanit& kanit_;
    TimerSource& timers_;
    // Never cancelled while the driver lives.
    std::vector<std::unique_ptr<TimerSource::Handle>> steps_;
};

} // namespace ondrel
