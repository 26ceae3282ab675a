#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// A number with exactly one decimal as the settings pages show it: a full stop in English,
// a decimal comma in every other language ("12,3").
std::string oneDecimal(double value, std::string_view languageCode);

} // namespace ondrel
