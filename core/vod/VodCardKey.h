#pragma once

#include <optional>
#include <string>

namespace ondrel {

// Poster-card keys: every variant of one title (subtitled, 4K, tagged, with the year written
// in brackets or as a part of its own) gets the same key and is shown as one card.
struct VodCardKey {
    struct Card {
        std::string key; // base|year|lang|sub|4k, never empty
        std::string base;
        std::string year;
        std::string lang;
        std::string badge;
        bool sub = false;
        bool q4k = false;

        friend bool operator==(const Card&, const Card&) = default;
    };

    // nameNorm is the name's search normal form when the caller has it already.
    static Card card(const std::string& name, const std::optional<std::string>& category,
                     const std::optional<std::string>& nameNorm = std::nullopt);
    static std::string key(const std::string& name, const std::optional<std::string>& category,
                           const std::optional<std::string>& nameNorm = std::nullopt);
    static std::string safeKey(const std::string& name, const std::optional<std::string>& category,
                               const std::optional<std::string>& nameNorm = std::nullopt) {
        return key(name, category, nameNorm);
    }

    // The letters A to Z, upper-cased, before the first "➾" (else the first "|").
    static std::string catLang(const std::optional<std::string>& category);
    // The category's language badge.
    static std::string langOf(const std::optional<std::string>& category);
};

} // namespace ondrel
