#pragma once

#include <span>

namespace ondrel {

struct Quantile {
    // Hyndman-Fan type 7 sample quantile (linear between order statistics); NaN for no values.
    static double type7(std::span<const double> values, double q);
};

} // namespace ondrel
