#pragma once

#include <cstdint>
#include <functional>

namespace ondrel {

class AppCore;
class Kanit;
class Playback;

// The self-test run's film step, until the film tab has views of its own: once per process,
// the first time the catalog holds films of the active playlist, it traces the first titles
// and the chosen one and, with the play switch, plays that film in the full window from its
// stored resume point, with the listed films in the player's list panel. Main thread only.
class VodSelfTest {
public:
    using After = std::function<void(int64_t ms, std::function<void()> work)>;
    static constexpr int64_t kDelayMs = 1500;

    VodSelfTest(const Kanit& kanit, After after);

    // Called whenever the catalog version changes.
    void catalogChanged(AppCore& core, Playback& playback);

private:
    void run(AppCore& core, Playback& playback);

    const Kanit& kanit_;
    After after_;
    bool started_ = false;
};

} // namespace ondrel
