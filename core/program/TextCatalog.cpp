/*
 * Reads the catalog's JSON into a table of texts by key and language. Each level is checked to be
 * an object before it is searched, so an odd entry costs only itself and not the whole catalog.
 */
#include "core/program/TextCatalog.h"

#include <nlohmann/json.hpp>

namespace ondrel {

TextTable TextCatalog::parse(std::string_view document) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json root = nlohmann::json::parse(document, nullptr, false);
    if (!root.is_object()) return {};
    const auto strings = root.find("strings");
    if (strings == root.end() || !strings->is_object()) return {};

    TextTable table;
    for (const auto& [key, entry] : strings->items()) {
        if (!entry.is_object()) continue;
        const auto localizations = entry.find("localizations");
        if (localizations == entry.end() || !localizations->is_object()) continue;
        // The key is entered before its languages are read, so it stays with an empty map when
        // none has a usable text.
        auto& texts = table[key];
        for (const auto& [language, localization] : localizations->items()) {
            if (!localization.is_object()) continue;
            const auto unit = localization.find("stringUnit");
            if (unit == localization.end() || !unit->is_object()) continue;
            const auto value = unit->find("value");
            if (value == unit->end() || !value->is_string()) continue;
            texts[language] = value->get<std::string>();
        }
    }
    return table;
}

} // namespace ondrel
