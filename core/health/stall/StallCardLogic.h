#pragma once

#include "core/health/speed/SpeedReference.h"
#include "core/health/stall/StallProbeController.h"

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Small rules around the stall card, offered for the card's owners.
struct StallCardLogic {
    enum class Hint { NONE, SOURCE, CONNECTION };

    static Hint hint(SpeedReference::Level level, double a, std::optional<double> b);
    static bool measureCardShown(StallProbeController::Phase phase, bool komfort, bool cardDue);
    static bool cardOnScreen(bool cardVisible, bool surfaceFree, StallProbeController::Phase phase,
                             bool komfort, bool cardDue);
    static bool noAnswerCardWanted(bool p, bool q, bool refusalLineHeld, bool r);
    // refusalClass: "CONNECT", "NON-MEDIA", "HTTP-404" or "HTTP-5xx".
    static bool refusalLineHeld(bool p, int n, const std::optional<std::string>& refusalClass, bool r);
    static bool refusalLineWins(bool p, bool q, bool r);
};

std::string_view name(StallCardLogic::Hint hint);

} // namespace ondrel
