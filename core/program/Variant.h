#pragma once

#include <string>

namespace ondrel::Variant {

// The program's version text, "?" when the build carries none.
std::string version();
// The build variant named at configure time (ONDREL_VARIANT), else "gelistirme".
std::string name();

} // namespace ondrel::Variant
