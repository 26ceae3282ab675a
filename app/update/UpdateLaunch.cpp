/*
 * Keeps one Updater for a program run: started() lets its first call through, take() passes on the
 * plan the updater left, and carryOut() runs that plan and traces the outcome.
 */
#include "app/update/UpdateLaunch.h"

#include "core/trace/Trace.h"

namespace ondrel {

UpdateLaunch::UpdateLaunch(Updater::Setup setup)
    : updater_(std::make_unique<Updater>(std::move(setup))) {}

void UpdateLaunch::started() {
    if (started_) return;
    started_ = true;
    updater_->start();
}

std::optional<RelaunchPlan> UpdateLaunch::take() {
    return updater_->takeRelaunch();
}

std::string UpdateLaunch::carryOut(const RelaunchPlan& plan, const Relaunch& relaunch) {
    // When the relaunch replaces the process, nothing below this call runs, so the trace line
    // belongs to a failed attempt.
    const std::string reason = relaunch(plan);
    trace::log("GUNCELLEME yeniden hata=" + reason);
    return reason;
}

} // namespace ondrel
