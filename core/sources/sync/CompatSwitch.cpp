/*
 * Evaluates the environment variable inside a static initializer, so concurrent first calls still
 * read it once.
 */
#include "core/sources/sync/CompatSwitch.h"

#include <cstdlib>
#include <cstring>

namespace ondrel::CompatSwitch {

bool legacy() {
    static const bool value = [] {
        const char* v = std::getenv("ONDREL_ESKI_YOL");
        return v && std::strcmp(v, "1") == 0;
    }();
    return value;
}

} // namespace ondrel::CompatSwitch
