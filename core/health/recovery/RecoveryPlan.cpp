/*
 * Maps the evidence of a stall to one recovery step and keeps no state, so the caller supplies the
 * counts and audit results. forTrace chooses by the trace and passes hard errors and cliffs to
 * helpers that weigh the rest. A COPY is returned only with the automatic-copy switch on, while
 * OTHER_CODEC_COPY does not look at it.
 */
#include "core/health/recovery/RecoveryPlan.h"

#include <string>

namespace ondrel {

namespace {

// A copy when the automatic-copy switch is on; otherwise nothing, and the rule says why.
RecoveryAction copyOrOff(std::string rule, bool autoCopy) {
    if (autoCopy) return {RecoveryKind::COPY, 0, std::move(rule)};
    return {RecoveryKind::NONE, 0, std::move(rule) + "/A-6-kapali"};
}

bool isAuthRefusal(int code) {
    return code == 401 || code == 403 || code == 458;
}

RecoveryAction forHardError(const RecoveryPlan::TraceInput& in) {
    // Tested first, so a missing playlist, 404 or 410 goes straight to a copy without a reconnect,
    // whatever else was seen.
    if (in.hlsMissing || (in.code && (*in.code == 404 || *in.code == 410)))
        return copyOrOff("E-2", in.autoCopy);
    if (in.code && isAuthRefusal(*in.code)) {
        if (in.ghost) return {RecoveryKind::WAIT_RETRY_ONCE, RecoveryPlan::RETRY_WAIT_MS, "E-4/hayalet"};
        if (in.allCopiesSameCode) return {RecoveryKind::CAUSE_ACCOUNT, 0, "E-4/hesap"};
        // The first refusal gets one retry: a 403 with no recent reconnect is retried, with one or
        // more it leads to a copy.
        if (in.recentReconnects60s <= 0) return {RecoveryKind::RETRY_ONCE, 0, "E-4"};
        return copyOrOff("E-4", in.autoCopy);
    }
    // Steps up with the reconnect count: a 503 reconnects at once at 0, after 3000 ms at 1, and
    // asks for a copy from 2 on.
    if (in.eos || in.rst || (in.code && *in.code >= 500)) {
        if (in.recentReconnects60s <= 0) return {RecoveryKind::RECONNECT, 0, "E-3a"};
        if (in.recentReconnects60s == 1)
            return {RecoveryKind::RECONNECT, RecoveryPlan::RETRY_WAIT_MS, "E-3b"};
        return copyOrOff("E-3c", in.autoCopy);
    }
    return {RecoveryKind::NONE, 0, "E-?"};
}

RecoveryAction forCliff(const RecoveryPlan::TraceInput& in) {
    if (in.auditNone) return {RecoveryKind::WAIT_NETWORK, 0, "E-6/yok"};
    // Must stay ahead of the next line, which reads the value.
    if (!in.auditFast) return {RecoveryKind::NONE, 0, "E-6/bekle"};
    if (*in.auditFast) return {RecoveryKind::RECONNECT, RecoveryPlan::FAST_RECONNECT_MS, "E-6/hizli"};
    return {RecoveryKind::PATIENCE, RecoveryPlan::SLOW_PATIENCE_MS, "E-6/yavas"};
}

} // namespace

RecoveryAction RecoveryPlan::forTrace(const TraceInput& in) {
    switch (in.trace) {
    case StallTrace::U:
        return {RecoveryKind::NONE, 0, "E-1"};
    case StallTrace::K_HARD:
        return forHardError(in);
    case StallTrace::B:
        return {RecoveryKind::WAIT_NETWORK, 0, "E-6/B"};
    case StallTrace::K_CLIFF:
        return forCliff(in);
    case StallTrace::A:
    case StallTrace::A_CUT:
        return {RecoveryKind::HOLD_FOR_VERDICT, 0, "E-8"};
    case StallTrace::C:
        if (in.decoderRepeat90s) return {RecoveryKind::OTHER_CODEC_COPY, 0, "E-7b"};
        return {RecoveryKind::REFRESH_DECODER, DECODER_REFRESH_MS, "E-7"};
    }
    return {RecoveryKind::NONE, 0, "E-1"};
}

RecoveryAction RecoveryPlan::forSourceSideOpenFail(bool autoCopy) {
    return copyOrOff("E-5/S-tanik", autoCopy);
}

RecoveryAction RecoveryPlan::afterVerdict(bool normalOrSufficient, bool autoCopy) {
    // The line is fine, so the slow source is to blame.
    if (normalOrSufficient && autoCopy) return {RecoveryKind::COPY, 0, "E-8/kaynak-yavas"};
    // A poor line and a switch that is off end here alike, so the rule does not tell them apart.
    return {RecoveryKind::NONE, 0, "E-8/kopya-yok"};
}

// The result can go back into forTrace: SLOW then holds for a verdict, NONE waits for the network.
StallTrace RecoveryPlan::cliffOutcome(AuditResult audit) {
    switch (audit) {
    case AuditResult::SLOW:
        return StallTrace::A;
    case AuditResult::NONE:
        return StallTrace::B;
    case AuditResult::FAST:
    case AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE:
    case AuditResult::SKIPPED:
    case AuditResult::NOT_CONFIGURED: // no check ran: the cliff stays unexplained
        return StallTrace::K_CLIFF;
    }
    return StallTrace::K_CLIFF;
}

} // namespace ondrel
