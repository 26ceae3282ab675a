#pragma once

#include "core/health/stall/StallProbeController.h"
#include "core/reports/stall/Sentence.h"
#include "core/reports/status/StatusLine.h"

#include <optional>
#include <string>

namespace ondrel {

// What the live screen shows about a running stall.
struct StallCard {
    StallProbeController::Phase phase = StallProbeController::Phase::IDLE;
    bool due = false;
    std::optional<double> liveMbps;
    bool numberReady = false;
    std::optional<StallProbeController::Outcome> outcome;
    std::optional<Sentence> sentence;
    std::optional<std::string> text; // none whenever there is a status line
    std::optional<StatusLine> statusLine;
    std::optional<std::string> stamp; // the last verdict's time when this test has none
    std::optional<std::string> levelLabel;
    bool checkOnly = false;
    friend bool operator==(const StallCard&, const StallCard&) = default;
};

} // namespace ondrel
