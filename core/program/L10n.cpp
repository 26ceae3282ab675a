/*
 * Finds the user text for a key in the language in force. t() takes the current installation,
 * works out the code from the chosen language, the system languages or else German, and lets
 * textFor() choose between the built-in texts and the catalog. install() swaps in a new
 * installation; calls under way keep the old one alive through their shared pointer.
 */
#include "core/program/L10n.h"

#include "core/prefs/Preferences.h"
#include "core/reports/connection/VerbindungTexts.h"
#include "core/program/MacTexts.h"
#include "core/program/TextCatalog.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace ondrel {
namespace {

constexpr std::string_view kVerbindungTitle = "Verbindung.pageTitle";
constexpr std::string_view kMacPrefix = "Mac.";

// One installation of the sources with the catalog read from them, once, at first need.
struct Installed {
    L10n::Sources sources;
    std::once_flag loaded;
    TextTable catalog;

    const TextTable& table() {
        // When there is no reader or no document, the catalog stays empty for this installation,
        // and pick() then returns the keys themselves.
        std::call_once(loaded, [this] {
            if (!sources.readCatalog) return;
            if (const auto document = sources.readCatalog()) catalog = TextCatalog::parse(*document);
        });
        return catalog;
    }
};

std::mutex installLock;

std::shared_ptr<Installed>& installed() {
    static std::shared_ptr<Installed> current = std::make_shared<Installed>();
    return current;
}

// Copies the pointer under the lock; the work on it happens outside, so a slow catalog read does
// not block install().
std::shared_ptr<Installed> current() {
    std::lock_guard lock(installLock);
    return installed();
}

// Worked out anew at each call, so a changed language preference counts from the next text on.
std::string codeOf(const Installed& in) {
    const std::optional<std::string> chosen =
        in.sources.prefs ? in.sources.prefs->text(L10n::kLanguageKey) : std::nullopt;
    return L10n::codeFor(chosen, in.sources.systemLanguages ? in.sources.systemLanguages()
                                                            : std::vector<std::string>{});
}

// The text for the code, else the German one, else the key.
std::string pick(const TextTable& table, std::string_view key, std::string_view code) {
    const auto entry = table.find(key);
    if (entry == table.end()) return std::string(key);
    if (const auto text = entry->second.find(code); text != entry->second.end()) return text->second;
    if (const auto text = entry->second.find("de"); text != entry->second.end()) return text->second;
    return std::string(key);
}

} // namespace

bool L10n::supported(std::string_view code) {
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}

void L10n::install(Sources sources) {
    auto fresh = std::make_shared<Installed>();
    fresh->sources = std::move(sources);
    std::lock_guard lock(installLock);
    installed() = std::move(fresh);
}

std::string L10n::code() {
    return codeOf(*current());
}

std::string L10n::t(std::string_view key) {
    const std::shared_ptr<Installed> in = current();
    return textFor(key, codeOf(*in), [&]() -> const TextTable& { return in->table(); });
}

std::string L10n::codeFor(const std::optional<std::string>& appLanguage,
                          const std::vector<std::string>& systemLanguages) {
    if (appLanguage && supported(*appLanguage)) return *appLanguage;
    for (const std::string& language : systemLanguages) {
        // Only the first two characters count, so "de-AT" is checked as "de"; a shorter entry is
        // compared whole.
        const std::string_view prefix = std::string_view(language).substr(0, 2);
        if (supported(prefix)) return std::string(prefix);
    }
    return "de";
}

// The catalog comes as a function so that a key answered by the built-in texts does not cause it
// to be read. A "Mac." key that the built-in table lacks goes on to the catalog.
std::string L10n::textFor(std::string_view key, std::string_view code,
                          const std::function<const TextTable&()>& catalog) {
    if (key == kVerbindungTitle) return VerbindungTexts::of(code, false).pageTitle();
    if (key.starts_with(kMacPrefix)) {
        const TextTable& builtIn = MacTexts::table();
        if (builtIn.contains(key)) return pick(builtIn, key, code);
    }
    return pick(catalog(), key, code);
}

} // namespace ondrel
