/*
 * Names the bar kinds and derives the kind from the total share cut off each axis.
 */
#include "core/engine/BarType.h"

namespace ondrel {

std::string_view barTypeName(BarType type) {
    switch (type) {
    case BarType::none:
        break;
    case BarType::letterbox:
        return "LETTERBOX";
    case BarType::pillarbox:
        return "PILLARBOX";
    }
    return "NONE";
}

BarType barTypeOf(const std::optional<FitMath::Bars>& bars) {
    if (!bars) return BarType::none;
    // Edges are fractions: l 0.125 and r 0.875 give 0.25, and against t 0 and b 1 that means
    // pillarbox.
    const float sides = bars->l + (1 - bars->r);
    const float topAndBottom = bars->t + (1 - bars->b);
    if (sides <= 0 && topAndBottom <= 0) return BarType::none;
    return sides >= topAndBottom ? BarType::pillarbox : BarType::letterbox;
}

} // namespace ondrel
