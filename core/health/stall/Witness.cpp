/*
 * Compares stream rates: for 5000 required, 4100 counts and 3900 does not.
 */
#include "core/health/stall/Witness.h"

namespace ondrel {

bool Witness::countsAgainstStarvation(std::optional<double> required) const {
    return !required || rKbps >= COMPARABLE_RATE * *required;
}

} // namespace ondrel
