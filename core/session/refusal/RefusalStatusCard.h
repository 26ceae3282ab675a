#pragma once

#include "core/reports/stall/Sentence.h"
#include "core/reports/stall/SentenceGate.h"
#include "core/session/refusal/RefusalStatus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// Whether the no-answer card names the cause the evidence points at: the card's own sentence
// gate decides once per channel and sentence, and the answer holds until reset(). The
// network sentence (C1) is asked for at every refresh. Main thread only.
class RefusalStatusCard final {
public:
    explicit RefusalStatusCard(SentenceGate gate);

    // With hints off no cause is named, and nothing is asked or cached; C1 still shows.
    std::optional<Sentence> evaluate(const RefusalStatus::Input& input, int64_t channelKey, bool hintsEnabled,
                                     const std::optional<SentenceGate::ShownCtx>& shownCtx, int64_t eventKey);
    void reset();

    SentenceGate& gate() { return gate_; }

private:
    SentenceGate gate_;
    std::optional<std::string> cacheKey_;
    std::optional<Sentence> cached_;
};

} // namespace ondrel
