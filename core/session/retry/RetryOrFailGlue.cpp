/*
 * Carries out a refusal plan through the front end's sink. begin has the plan made, which may move
 * the policy's counters, and reports the evidence; apply then takes that plan and answers what
 * became of it, so the two run in that order for one error. CONTINUE leaves the reopen to the
 * caller.
 */
#include "core/session/retry/RetryOrFailGlue.h"

namespace ondrel {

std::string_view RetryOrFailGlue::name(Outcome outcome) {
    switch (outcome) {
    case Outcome::STOP:
        return "STOP";
    case Outcome::COPIED:
        return "COPIED";
    case Outcome::CONTINUE:
        return "CONTINUE";
    case Outcome::MOVED:
        return "MOVED";
    }
    return "CONTINUE";
}

RetryOrFailGlue::RetryOrFailGlue(RefusalRetryPolicy& refusal, Sink& sink)
    : refusal_(refusal)
    , sink_(sink) {}

RetryOrFailPlan RetryOrFailGlue::begin(bool live, std::optional<int> httpCode, int playerErrorCode,
                                       bool online, bool delivered, bool audioError,
                                       std::optional<int64_t> msSinceOwnReconnect) {
    const RetryOrFailPlan plan = RetryOrFailPlan::plan(
        {
            .live = live,
            .httpCode = httpCode,
            .playerErrorCode = playerErrorCode,
            .online = online,
            .delivered = delivered,
            .audioError = audioError,
            .msSinceOwnReconnect = msSinceOwnReconnect,
        },
        refusal_);
    if (plan.noteEvidence) sink_.noteRefusal(httpCode, plan.connectFailure);
    return plan;
}

RetryOrFailGlue::Outcome RetryOrFailGlue::apply(const RetryOrFailPlan& plan, std::optional<int> errCode) {
    if (!plan.decision) return Outcome::CONTINUE;
    if (plan.decision->stop) return Outcome::STOP;
    if (!plan.tryCopy) return Outcome::CONTINUE;
    if (sink_.openCopy(plan.copyMidStream, errCode)) return Outcome::COPIED;
    if (!plan.decision->stopIfNoCopy) return Outcome::CONTINUE;
    // Reached when no copy opened and the decision says to stop in that case. The move is marked
    // used before it is tried, so a failed move is spent as well and falls through to the stop.
    if (!refusal_.moveUsed()) {
        refusal_.setMoveUsed(true);
        if (sink_.nonMediaMove()) return Outcome::MOVED;
    }
    refusal_.stopNow();
    return Outcome::STOP;
}

} // namespace ondrel
