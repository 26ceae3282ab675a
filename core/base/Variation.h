#pragma once

#include <span>

namespace ondrel {

// Population coefficient of variation, the standard deviation over the mean; 0 for fewer than
// four values and for a mean that is not above 0, where the spread says nothing.
double coefficientOfVariation(std::span<const double> values);

} // namespace ondrel
