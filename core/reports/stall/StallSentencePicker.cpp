/*
 * Turns one stall's evidence into a single sentence through ordered rules: the source and provider
 * rules come before the speed verdict, and C9 is left when nothing more specific fits. The first
 * return hides all later evidence, so moving a rule changes results.
 */
#include "core/reports/stall/StallSentencePicker.h"

namespace ondrel::StallSentencePicker {

Sentence pick(const SentenceCtx& ctx) {
    if (ctx.traceB) return Sentence::C1;
    if (ctx.accountCause) return Sentence::C2;

    bool sourceBlamed = false;
    if (ctx.hardSource || ctx.sourceSideOpenFail) {
        if (ctx.copiesExhausted && ctx.sameHostWitnessOrOtherChannelOpened) return Sentence::C3;
        sourceBlamed = true;
    }
    // Several channels of one provider failing while the internet answers points at the
    // provider even when this source is blamed.
    if (ctx.providerDistinctKChannels >= 2 && !ctx.providerWitnessSince && ctx.internetOk)
        return Sentence::C4;

    if (!ctx.verdict) {
        const bool poorDelivery = ctx.sourceByDelivery && ctx.traceA && ctx.copiesExhausted;
        return !sourceBlamed && poorDelivery ? Sentence::C8 : Sentence::C9;
    }
    // A blamed source ends here even with a verdict at hand: a low one would otherwise give C5.
    if (sourceBlamed) return Sentence::C9;

    const VerdictClass& verdict = *ctx.verdict;
    if (verdict.low) return Sentence::C5;
    if (verdict.choppy) return Sentence::C7;
    if (verdict.insufficient) return Sentence::C6;
    if (ctx.copiesExhausted && ctx.traceA && verdict.normalOrSufficient) return Sentence::C8;
    return Sentence::C9;
}

} // namespace ondrel::StallSentencePicker
