/*
 * Declares the Wi-Fi bands and their conversion to text.
 */
#pragma once

#include <string_view>

namespace ondrel {

enum class WifiBand { B24, B5, B6, UNKNOWN };

std::string_view name(WifiBand band);

} // namespace ondrel
