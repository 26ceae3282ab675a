#pragma once

#include "core/reports/stall/Sentence.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// How the refusal rules reach the live session once it exists; each call may be left empty.
struct RefusalSessionLink {
    // What the refusal status reads of the session at a refresh.
    struct Facts {
        bool everProgressed = false;
        bool online = true;
        int64_t lastHttpAt = -1;         // the last error with an HTTP code; negative before the first
        std::optional<std::string> host; // of the current source
        std::string channelId;           // of the tuned channel
    };

    std::function<Facts()> facts;
    std::function<void(const std::optional<Sentence>&)> publishSentence;
    // Stopped on refusals: no reopen pending, no answer, no badge, no connecting card.
    std::function<void()> enterStopped;
};

} // namespace ondrel
