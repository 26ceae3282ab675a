#pragma once

#include <string>

namespace ondrel {

// The adult-content lock as remote support sees it.
struct AdultLockSettings {
    // Where the lock keeps its PIN as text; while nothing is stored the default applies.
    static constexpr const char* kPinKey = "adult_pin";
    // The PIN the lock uses while none is stored, and that a remote reset restores.
    std::string defaultAdultPin = "8514";
};

} // namespace ondrel
