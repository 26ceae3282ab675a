/*
 * Falls back to an unforced sync, which leaves a fresh guide alone.
 */
#include "core/model/CoreParts.h"

#include "core/model/AppCore.h"

namespace ondrel {

void CoreParts::syncEpg(AppCore& core) {
    core.syncEpg(false);
}

} // namespace ondrel
