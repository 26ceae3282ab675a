/*
 * Sorts one playback error into a plan by a chain of early returns. Just the last path reaches the
 * policy's onError, so audio errors and ghost refusals leave the series count as it was.
 */
#include "core/session/retry/RetryOrFailPlan.h"

#include "core/session/retry/RefusalRetryPolicy.h"

namespace ondrel {

RetryOrFailPlan RetryOrFailPlan::plan(const Input& input, RefusalRetryPolicy& policy) {
    RetryOrFailPlan plan;
    plan.copyMidStream = input.delivered;
    if (!input.live) return plan;
    const bool connectFailure =
        RefusalRetryPolicy::isConnectFailure(input.playerErrorCode, input.httpCode, input.online);
    if (input.audioError) {
        plan.connectFailure = connectFailure;
        plan.noteEvidence = !input.delivered;
        return plan;
    }
    if (policy.ghostAllowed(input.httpCode, input.msSinceOwnReconnect)) {
        // The provider may still hold the account for the session's previous connection.
        policy.consumeGhost();
        // n stays 0 because this refusal is not counted; noteEvidence stays false too, so begin
        // reports nothing to the sink.
        plan.decision = Decision{.cls = "GHOST", .n = 0, .delayMs = 3000};
        plan.ghost = true;
        plan.recovery = RecoveryAction{RecoveryKind::WAIT_RETRY_ONCE, 3000, "E-4/hayalet"};
        return plan;
    }
    const bool nonMedia = RefusalRetryPolicy::isNonMediaBody(input.playerErrorCode, input.httpCode);
    plan.connectFailure = connectFailure;
    plan.decision = policy.onError(input.httpCode, !input.delivered, connectFailure, nonMedia);
    plan.noteEvidence = !input.delivered;
    // A stop wins over a copy: with both flags set in the decision, tryCopy is false.
    plan.tryCopy = plan.decision && plan.decision->tryCopies && !plan.decision->stop;
    if (plan.decision && plan.decision->immediateCopy)
        plan.recovery = RecoveryAction{RecoveryKind::COPY, 0, "E-2"};
    return plan;
}

} // namespace ondrel
