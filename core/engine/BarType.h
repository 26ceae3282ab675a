#pragma once

#include "core/engine/FitMath.h"

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

// The kind of black bars a content rectangle leaves: none, above and below, or left and right.
enum class BarType { none, letterbox, pillarbox };

inline constexpr std::array<BarType, 3> kAllBarTypes{BarType::none, BarType::letterbox, BarType::pillarbox};

// "NONE", "LETTERBOX", "PILLARBOX".
std::string_view barTypeName(BarType type);

// None for absent bars or a rectangle without bars; a tie of the two sides counts as pillarbox.
BarType barTypeOf(const std::optional<FitMath::Bars>& bars);

} // namespace ondrel
