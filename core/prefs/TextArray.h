#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Preferences;

// A preference that holds a JSON array of texts; none when the key is missing or its text is
// not such an array.
std::optional<std::vector<std::string>> textArray(const Preferences& prefs, std::string_view key);

} // namespace ondrel
