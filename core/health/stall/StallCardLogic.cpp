/*
 * Picks the hint for the stall card and decides which card or line may show, working only from the
 * values passed in. cardOnScreen() builds on measureCardShown() and adds visibility and a free
 * surface. A held refusal line suppresses the no-answer card.
 */
#include "core/health/stall/StallCardLogic.h"

namespace ondrel {

std::string_view name(StallCardLogic::Hint hint) {
    switch (hint) {
    case StallCardLogic::Hint::NONE:
        return "NONE";
    case StallCardLogic::Hint::SOURCE:
        return "SOURCE";
    case StallCardLogic::Hint::CONNECTION:
        return "CONNECTION";
    }
    return "NONE";
}

StallCardLogic::Hint StallCardLogic::hint(SpeedReference::Level level, double a, std::optional<double> b) {
    switch (level) {
    case SpeedReference::Level::UNKNOWN:
        return Hint::NONE;
    case SpeedReference::Level::NORMAL:
        // With a at 12 and b at 5, 12 reaches 2 * 5 and gives SOURCE; without b the level alone
        // decides.
        return !b || a >= 2 * *b ? Hint::SOURCE : Hint::NONE;
    case SpeedReference::Level::LOW:
        // The same 12 is under 3 * 5 and gives CONNECTION, so between two and three times b the
        // level picks the side.
        return !b || a < 3 * *b ? Hint::CONNECTION : Hint::NONE;
    }
    return Hint::NONE;
}

bool StallCardLogic::measureCardShown(StallProbeController::Phase phase, bool komfort, bool cardDue) {
    return phase != StallProbeController::Phase::IDLE && !komfort && cardDue;
}

bool StallCardLogic::cardOnScreen(bool cardVisible, bool surfaceFree, StallProbeController::Phase phase,
                                  bool komfort, bool cardDue) {
    return cardVisible && surfaceFree && measureCardShown(phase, komfort, cardDue);
}

bool StallCardLogic::noAnswerCardWanted(bool p, bool q, bool refusalLineHeld, bool r) {
    return p && q && !(refusalLineHeld || r);
}

bool StallCardLogic::refusalLineHeld(bool p, int n, const std::optional<std::string>& refusalClass, bool r) {
    // An absent class never holds the line, and neither does CONNECT, however large n is.
    return p && !r && n >= 2 && refusalClass && *refusalClass != "CONNECT";
}

bool StallCardLogic::refusalLineWins(bool p, bool q, bool r) {
    return !p && q && r;
}

} // namespace ondrel
