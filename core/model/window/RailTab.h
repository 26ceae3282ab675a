#pragma once

#include <array>
#include <optional>
#include <string_view>

// The tabs of the main window as the navigation rail offers them, top to bottom.
namespace ondrel::Rail {

enum class Tab { suchen, live, filme, serien, einstellungen };

inline constexpr std::array<Tab, 5> allTabs{Tab::suchen, Tab::live, Tab::filme, Tab::serien,
                                            Tab::einstellungen};

// "suchen", "live", "filme", "serien", "einstellungen".
std::string_view rawValue(Tab tab);
// Exactly one of the five raw texts (case-sensitive); anything else gives none.
std::optional<Tab> tabFromRaw(std::string_view text);
// The rail button's icon.
std::string_view iconKey(Tab tab);

} // namespace ondrel::Rail
