/*
 * Serves each settings section by its id. The options are built from fixed value and text-key
 * pairs, labelled through the caller's lookup, and the value in force is written in the same text
 * form so that the two can be matched. Storing goes the other way: the text is checked against the
 * section's own options first, then converted to the type its preference holds. The ids are
 * matched in separate chains for listing, reading and storing, so a new section has to be added to
 * each one it needs.
 */
#include "core/settings/SettingsChoices.h"

#include "core/prefs/Preferences.h"
#include "core/settings/AdultMode.h"
#include "core/settings/AppClock.h"
#include "core/settings/OsdDuration.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ondrel::SettingsChoices {
namespace {

constexpr const char* kLanguageKey = "app_lang";
constexpr const char* kPreviewKey = "live_preview_mode";
constexpr const char* kFavListsKey = "multi_fav_lists";
constexpr const char* kStartKey = "start_mode";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Labels are resolved here, once, so a list built before a language change keeps its old labels
// until it is built again.
std::vector<Option> lookedUp(const Pairs& pairs, const Lookup& text) {
    std::vector<Option> out;
    for (const auto& [value, key] : pairs)
        out.push_back({value, text(key)});
    return out;
}

// A zone outside the table gets the automatic label, so a new zone needs its own entry here to be
// told apart in the menu.
std::string zoneKey(std::string_view zone) {
    static const std::array<std::pair<std::string_view, const char*>, 5> kKeys{{
        {"Europe/Vienna", "I18n.tzVienna"},
        {"Europe/Istanbul", "I18n.tzIstanbul"},
        {"Europe/Berlin", "I18n.tzBerlin"},
        {"Europe/London", "I18n.tzLondon"},
        {"UTC", "I18n.tzUtc"},
    }};
    for (const auto& [id, key] : kKeys)
        if (id == zone) return key;
    return "I18n.tzAuto";
}

// Only the values matter for this check, so the lookup just echoes the key instead of fetching a
// text. An unknown section has no options and therefore offers nothing.
bool offered(std::string_view section, const std::string& value) {
    const std::vector<Option> all = options(section, [](std::string_view key) { return std::string(key); });
    return selected(all, value).has_value();
}

} // namespace

// The names are written in their own language and bypass the lookup, so they read the same
// whatever language is active. The list is built on the first call and the reference stays valid
// afterwards.
const std::vector<Option>& languages() {
    static const std::vector<Option> kNames{
        {"de", "Deutsch"},
        {"en", "English"},
        {"tr", "Türkçe"},
        {"sr", "Српски"},
        {"hr", "Bosanski / Hrvatski"},
        {"ro", "Română"},
        {"ar", "العربية"},
        {"hu", "Magyar"},
        {"uk", "Українська"},
        {"fa", "فارسی"},
        {"fr", "Français"},
        {"pl", "Polski"},
        {"sq", "Shqip"},
        {"ru", "Русский"},
        {"sk", "Slovenčina"},
        {"bg", "Български"},
    };
    return kNames;
}

std::vector<Option> options(std::string_view section, const Lookup& text) {
    if (section == "adult") return lookedUp({{"hidden", "I18n.amHidden"}, {"pin", "I18n.amPin"}}, text);
    if (section == "lang") return languages();
    if (section == "osd") {
        Pairs pairs;
        // Each number serves twice: 5 gives the value "5" and the text key "I18n.osdLabel.5", so
        // another duration also needs a text under its key.
        for (const int seconds : {3, 5, 10, 15})
            pairs.emplace_back(std::to_string(seconds), "I18n.osdLabel." + std::to_string(seconds));
        return lookedUp(pairs, text);
    }
    if (section == "bildformat")
        return lookedUp({{"0", "I18n.fitModeFit"}, {"1", "I18n.fitModeZoom"}, {"2", "I18n.fitModeFill"}},
                        text);
    if (section == "kanalliste") return lookedUp({{"1", "I18n.lpOk"}, {"2", "I18n.lpDirekt"}}, text);
    if (section == "favlisten")
        return lookedUp({{"false", "I18n.favListsOne"}, {"true", "I18n.favListsMany"}}, text);
    if (section == "start") return lookedUp({{"0", "Ios.startList"}, {"1", "I18n.startLast"}}, text);
    if (section == "tz") {
        Pairs pairs;
        for (const std::string& zone : AppClock::zones())
            pairs.emplace_back(zone, zoneKey(zone));
        return lookedUp(pairs, text);
    }
    return {};
}

// The result is not checked against the options. A stored start mode of 7, for instance, comes
// back as "7", and `selected` then finds no position for it.
std::string current(std::string_view section, const Preferences& prefs, const Readings& readings) {
    if (section == "adult") return AdultMode::raw(AdultMode::current(prefs));
    if (section == "lang") return readings.language;
    if (section == "osd") return std::to_string(OsdDuration::seconds(prefs));
    if (section == "bildformat") return std::to_string(readings.fitMode);
    if (section == "kanalliste") return std::to_string(readings.previewMode);
    if (section == "favlisten") return prefs.flag(kFavListsKey) ? "true" : "false";
    if (section == "start") return std::to_string(prefs.integer(kStartKey));
    if (section == "tz") return prefs.text(AppClock::kKey).value_or("");
    return {};
}

std::optional<std::size_t> selected(const std::vector<Option>& options, std::string_view value) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const Option& option) { return option.value == value; });
    if (found == options.end()) return std::nullopt;
    return static_cast<std::size_t>(found - options.begin());
}

bool store(std::string_view section, const std::string& value, Preferences& prefs) {
    // This check has to come first: std::stoll below throws on text that is not a number, and only
    // values listed by `options` get past here.
    if (!offered(section, value)) return false;
    if (section == "osd") {
        prefs.set(OsdDuration::kKey, static_cast<int64_t>(std::stoll(value)));
    } else if (section == "kanalliste") {
        prefs.set(kPreviewKey, static_cast<int64_t>(std::stoll(value)));
    } else if (section == "start") {
        prefs.set(kStartKey, static_cast<int64_t>(std::stoll(value)));
    } else if (section == "favlisten") {
        prefs.set(kFavListsKey, value == "true");
    } else if (section == "lang") {
        prefs.set(kLanguageKey, value);
    } else if (section == "tz") {
        prefs.set(AppClock::kKey, value);
    } else if (section == "adult") {
        // Only "hidden" and "pin" pass the check above, so everything else means pin here. A third
        // option would be stored as pin until this line tells it apart.
        AdultMode::set(prefs, value == "hidden" ? AdultMode::Mode::hidden : AdultMode::Mode::pin);
    } else {
        // Reached by "bildformat": its options are offered, but its value comes from the readings
        // and no preference is written for it.
        return false;
    }
    return true;
}

} // namespace ondrel::SettingsChoices
