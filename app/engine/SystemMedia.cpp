/*
 * Holds the one process-wide instance, created on the first call.
 */
#include "app/engine/SystemMedia.h"

namespace ondrel {

SystemMedia& SystemMedia::shared() {
    static SystemMedia media;
    return media;
}

} // namespace ondrel
