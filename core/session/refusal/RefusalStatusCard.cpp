/*
 * Picks a sentence from the evidence, then asks the gate whether it may show, keeping the last
 * answer under its channel and sentence.
 */
#include "core/session/refusal/RefusalStatusCard.h"

#include <utility>

namespace ondrel {

RefusalStatusCard::RefusalStatusCard(SentenceGate gate)
    : gate_(std::move(gate)) {}

std::optional<Sentence> RefusalStatusCard::evaluate(const RefusalStatus::Input& input, int64_t channelKey,
                                                    bool hintsEnabled,
                                                    const std::optional<SentenceGate::ShownCtx>& shownCtx,
                                                    int64_t eventKey) {
    const Sentence sentence = RefusalStatus::pick(input);
    if (sentence == Sentence::C1) return gate_.admit(sentence, channelKey, hintsEnabled, shownCtx, eventKey);
    // A cause refused only by the switch is not cached, so turning hints on shows it.
    if (!hintsEnabled) return std::nullopt;
    // Only one answer is kept: going from one sentence to another and back asks the gate again.
    const std::string key = std::to_string(channelKey) + ":" + std::string(name(sentence));
    if (key == cacheKey_) return cached_;
    const std::optional<Sentence> admitted =
        gate_.admit(sentence, channelKey, hintsEnabled, shownCtx, eventKey);
    cacheKey_ = key;
    // A refusal by the gate is kept too, so an empty answer under the same key is not asked for
    // again.
    cached_ = admitted;
    return admitted;
}

void RefusalStatusCard::reset() {
    cacheKey_.reset();
    cached_.reset();
}

} // namespace ondrel
