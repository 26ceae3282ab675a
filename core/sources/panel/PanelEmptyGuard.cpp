#include "core/sources/panel/PanelEmptyGuard.h"

namespace ondrel {

PanelEmptyGuard::Decision PanelEmptyGuard::decide(int64_t since, int64_t now) {
    if (since == 0) return {false, now};
    // A clock that went back gives a negative span and so waits as well.
    if (now - since < confirmMs) return {false, since};
    return {true, 0};
}

} // namespace ondrel
