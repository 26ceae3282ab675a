/*
 * Translates refusal facts into the context of the shared stall sentence picker and lets it
 * choose. Fields that a refusal says nothing about are fixed here, so the result depends on the
 * input alone.
 */
#include "core/session/refusal/RefusalStatus.h"

#include "core/reports/stall/StallSentencePicker.h"

namespace ondrel::RefusalStatus {

SentenceCtx ctx(const Input& input) {
    return SentenceCtx{
        .traceB = input.offline,
        .accountCause = false,
        .hardSource = true,
        .copiesExhausted = input.copiesExhausted,
        .sameHostWitnessOrOtherChannelOpened = input.sameHostWitnessOrOtherChannelOpened,
        .providerDistinctKChannels = input.distinctRefusedOnHost,
        .providerWitnessSince = input.hostWitnessSince,
        .internetOk = input.internetFresh,
        .verdict = std::nullopt,
        .traceA = false,
        .sourceSideOpenFail = false,
        .sourceByDelivery = false,
    };
}

Sentence pick(const Input& input) {
    return StallSentencePicker::pick(ctx(input));
}

bool httpFresh(int64_t nowMs, int64_t lastHttpAtMs) {
    // The limit is inclusive: a status 10000 ms old is fresh, one of 10001 ms is not.
    return lastHttpAtMs >= 0 && nowMs - lastHttpAtMs <= FRESH_MS;
}

} // namespace ondrel::RefusalStatus
