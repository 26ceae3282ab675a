#pragma once

#include <optional>
#include <string_view>

namespace ondrel {

// The sort modes of a title list, also offered by the live list. Stored as their raw texts
// "std", "new", "az", "za", "year", "rate".
enum class VodSort { standard, newest, az, za, year, rate };

const char* raw(VodSort sort);
// Any text that is not one of the six raw texts gives none.
std::optional<VodSort> vodSortFromRaw(std::string_view text);

} // namespace ondrel
