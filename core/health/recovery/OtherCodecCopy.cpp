/*
 * Runs the switch and reports success in both flags, so a switch that fails marks nothing as
 * suspect.
 */
#include "core/health/recovery/OtherCodecCopy.h"

namespace ondrel {

OtherCodecCopy::Outcome OtherCodecCopy::run(bool repeat, bool contextStillValid,
                                            const std::function<bool()>& doSwitch) {
    if (repeat && contextStillValid && doSwitch && doSwitch()) return {true, true};
    return {false, false};
}

} // namespace ondrel
