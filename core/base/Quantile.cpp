/*
 * Sorts a copy of the values and interpolates linearly between the two ranks around the quantile;
 * no values give NaN.
 */
#include "core/base/Quantile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ondrel {

double Quantile::type7(std::span<const double> values, double q) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x(values.begin(), values.end());
    // NaN sorts last so the order stays strict.
    std::sort(x.begin(), x.end(),
              [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    const double n = static_cast<double>(x.size());
    // A rank counted from 1: for 10, 20, 30, 40 and q 0.5 it is 2.5, halfway from 20 to 30, giving
    // 25.
    const double h = q * (n - 1) + 1;
    const double lo = std::clamp(std::floor(h), 1.0, n);
    const double hi = std::clamp(std::ceil(h), 1.0, n);
    const double xLo = x[static_cast<size_t>(lo) - 1];
    const double xHi = x[static_cast<size_t>(hi) - 1];
    return xLo + (h - std::floor(h)) * (xHi - xLo);
}

} // namespace ondrel
