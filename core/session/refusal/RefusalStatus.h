#pragma once

#include "core/reports/stall/Sentence.h"
#include "core/reports/stall/SentenceCtx.h"

#include <cstdint>

// The refusal evidence as the cause-sentence choice reads it.
namespace ondrel::RefusalStatus {

// An HTTP status this recent shows that the internet answers.
inline constexpr int64_t FRESH_MS = 10000;

struct Input {
    bool offline = false;
    bool internetFresh = false;
    bool copiesExhausted = false;
    bool sameHostWitnessOrOtherChannelOpened = false;
    bool hostWitnessSince = false;
    int distinctRefusedOnHost = 0;

    friend bool operator==(const Input&, const Input&) = default;
};

// A refusal is a hard source error with no verdict: C1 offline, C3, C4, else C9.
SentenceCtx ctx(const Input& input);
Sentence pick(const Input& input);
// False before the first HTTP status (a negative time).
bool httpFresh(int64_t nowMs, int64_t lastHttpAtMs);

} // namespace ondrel::RefusalStatus
