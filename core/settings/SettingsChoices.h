#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Preferences;

// The choices of the settings sections: their options in display order, the value in force and
// the storing of a new one. Values travel as texts ("5", "true", "pin", "de", "UTC"), so one
// radio group or menu serves them all. Main thread.
namespace SettingsChoices {

struct Option {
    std::string value;
    std::string label; // already looked up
};

// What the choices read beyond the preferences.
struct Readings {
    std::string language; // the current language code
    int fitMode = 0;      // the player's picture format
    int previewMode = 1;  // the live preview mode
};

using Lookup = std::function<std::string(std::string_view)>;

// The sixteen languages as (code, own name), in the menu's order.
const std::vector<Option>& languages();
// The options of a section ("adult", "lang", "osd", "bildformat", "kanalliste", "favlisten",
// "start", "tz"); none for another id.
std::vector<Option> options(std::string_view section, const Lookup& text);
// The value in force, as the section's options write it.
std::string current(std::string_view section, const Preferences& prefs, const Readings& readings);
// The position of the option holding `value`; none when no option matches, so none is marked.
std::optional<std::size_t> selected(const std::vector<Option>& options, std::string_view value);
// Stores a value of "osd", "kanalliste", "favlisten", "start", "lang", "tz" or "adult" in its
// key and type; false for a value the section does not offer (nothing is stored then).
bool store(std::string_view section, const std::string& value, Preferences& prefs);

} // namespace SettingsChoices
} // namespace ondrel
