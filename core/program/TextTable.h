#pragma once

#include <functional>
#include <map>
#include <string>

namespace ondrel {

// Texts by key, then by language code.
using TextTable = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

} // namespace ondrel
