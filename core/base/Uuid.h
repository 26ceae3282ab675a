#pragma once

#include <string>

namespace ondrel {

// A new random (version 4) UUID in its standard upper-case text form, as temporary
// download names use it.
std::string newUuid();

} // namespace ondrel
