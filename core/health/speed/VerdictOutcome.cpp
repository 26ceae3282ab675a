/*
 * Maps each verdict kind to a fixed text name and back, giving no kind for unknown text.
 */
#include "core/health/speed/VerdictOutcome.h"

namespace ondrel {

std::string_view VerdictOutcome::name(Kind kind) {
    switch (kind) {
    case Kind::NORMAL_EARLY:
        return "NORMAL_EARLY";
    case Kind::SUFFICIENT_EARLY:
        return "SUFFICIENT_EARLY";
    case Kind::SETTLED:
        return "SETTLED";
    case Kind::CHOPPY:
        return "CHOPPY";
    }
    return "SETTLED";
}

std::optional<VerdictOutcome::Kind> VerdictOutcome::kindFromName(std::string_view text) {
    // Searching through name() keeps both directions in step; a new kind must be added to this
    // list too.
    for (const Kind kind : {Kind::NORMAL_EARLY, Kind::SUFFICIENT_EARLY, Kind::SETTLED, Kind::CHOPPY})
        if (name(kind) == text) return kind;
    return std::nullopt;
}

} // namespace ondrel
