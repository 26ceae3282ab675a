/*
 * Reads a preference as a JSON array of texts, all or nothing: a missing key, broken JSON, another
 * JSON type or a single item that isn't a text gives none, while "[]" gives an empty list.
 */
#include "core/prefs/TextArray.h"

#include "core/prefs/Preferences.h"

#include <nlohmann/json.hpp>

namespace ondrel {

std::optional<std::vector<std::string>> textArray(const Preferences& prefs, std::string_view key) {
    const auto stored = prefs.text(key);
    if (!stored) return std::nullopt;
    const auto parsed = nlohmann::json::parse(*stored, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(parsed.size());
    for (const auto& item : parsed) {
        if (!item.is_string()) return std::nullopt;
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

} // namespace ondrel
