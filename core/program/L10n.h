#pragma once

#include "core/program/TextTable.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Preferences;

// Text lookup by key in the interface language. Keys beginning "Mac." come from MacTexts,
// "Verbindung.pageTitle" from the connection page's texts, every other key from the text
// catalog. A lookup never fails: a missing text falls back to German, then to the key.
class L10n {
public:
    static constexpr std::array<std::string_view, 16> languages{
        "de", "en", "tr", "fr", "ar", "bg", "fa", "hr", "hu", "pl", "ro", "ru", "sk", "sq", "sr", "uk"};
    static constexpr const char* kLanguageKey = "app_lang";

    // What the process's lookups read. The application installs them once at launch.
    struct Sources {
        const Preferences* prefs = nullptr;                          // the user's "app_lang"
        std::function<std::vector<std::string>()> systemLanguages{}; // preferred first
        std::function<std::optional<std::string>()> readCatalog{};   // the catalog's bytes
    };

    // Replaces the sources; the catalog is read again at the next lookup that needs it.
    static void install(Sources sources);

    // The current language code, worked out anew at every call. Any thread.
    static std::string code();
    // The text of a key in the current language. Any thread.
    static std::string t(std::string_view key);

    // "app_lang" when it is one of the 16 codes, else the first system language whose first
    // two characters are one, else "de".
    static std::string codeFor(const std::optional<std::string>& appLanguage,
                               const std::vector<std::string>& systemLanguages);
    // The text of a key for a code; `catalog` is called only for keys the catalog answers.
    static std::string textFor(std::string_view key, std::string_view code,
                               const std::function<const TextTable&()>& catalog);
    static bool supported(std::string_view code);
};

} // namespace ondrel
