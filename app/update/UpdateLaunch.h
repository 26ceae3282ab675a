#pragma once

#include "app/update/Updater.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

// The program's updater over one run: started once when the window is first shown, and the
// staged new program started in this one's place only after the event loop has ended, so
// every store is closed before the process is replaced. Main thread.
class UpdateLaunch {
public:
    using Relaunch = std::function<std::string(const RelaunchPlan& plan)>;

    explicit UpdateLaunch(Updater::Setup setup);

    Updater& updater() { return *updater_; }
    // Schedules the checks; later calls do nothing.
    void started();
    // After the loop: the staged program of an installed update, once.
    std::optional<RelaunchPlan> take();
    // Once the program has shut down: starts the staged program in this process's place and
    // answers the system's reason when that failed.
    static std::string carryOut(const RelaunchPlan& plan, const Relaunch& relaunch = &ondrel::relaunch);

private:
    std::unique_ptr<Updater> updater_;
    bool started_ = false;
};

} // namespace ondrel
