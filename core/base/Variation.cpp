/*
 * Takes the mean in one pass and the squared distances from it in a second.
 */
#include "core/base/Variation.h"

#include <cmath>

namespace ondrel {

double coefficientOfVariation(std::span<const double> values) {
    if (values.size() < 4) return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double n = static_cast<double>(values.size());
    const double mean = sum / n;
    // Negated so that a NaN mean also gives 0.
    if (!(mean > 0)) return 0;
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / n) / mean;
}

} // namespace ondrel
