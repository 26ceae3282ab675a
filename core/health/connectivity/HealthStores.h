#pragma once

#include <memory>

namespace ondrel {

class PreferenceLink;
class Preferences;
class ProbeSession;

// The process-wide health stores over the user's preferences for as long as this lives: the
// speed history, the idle round trips and the speed-test back-off. Its end cancels every
// transfer of the probe session and waits for it, cuts the stores off the preferences and puts
// the in-memory stores back, so nothing reaches the preferences after the program's stop. Make
// it after the preferences, so that it ends before them.
class HealthStores {
public:
    // session: the one the tests run on; the shared probe session when none is given.
    explicit HealthStores(Preferences& preferences, std::shared_ptr<ProbeSession> session = nullptr);
    ~HealthStores();
    HealthStores(const HealthStores&) = delete;
    HealthStores& operator=(const HealthStores&) = delete;

private:
    const std::shared_ptr<PreferenceLink> link_;
    const std::shared_ptr<ProbeSession> session_;
};

} // namespace ondrel
