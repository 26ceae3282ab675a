/*
 * Hands out ONDREL_VERSION, which must be defined for this to compile.
 */
#include "Version.h"

namespace ondrel {

const char* version() { return ONDREL_VERSION; }

} // namespace ondrel
