/*
 * Holds the fixed tables of the settings sidebar and decides which entry is selected. The tables
 * are built on first use and handed out as views of static vectors, so spans and the pointers from
 * `find` stay valid. `selected` turns a loosely written switch value into an exact title key or
 * the account id; `find` then turns a title key into its group and yields null for the account.
 */
#include "core/settings/SettingsGroups.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ondrel {

namespace {

std::vector<SettingsGroup> makeGroups() {
    // The null check matters because a std::string must not be built from a null pointer; an
    // omitted hint becomes an absent optional, not an empty text.
    const auto item = [](const char* id, const char* title, const char* hint = nullptr) {
        return SettingsItem{
            .id = id, .titleKey = title, .hintKey = hint ? std::optional<std::string>(hint) : std::nullopt};
    };
    return {
        {"I18n.grpInhalt",
         "sy_liste_sifirla",
         {item("cats", "I18n.itGruppen"), item("channels", "I18n.itKanaele"),
          item("catalog", "I18n.itNeuLaden", "I18n.hntNeuLaden")}},
        {"I18n.grpJugendschutz",
         "sy_kilit",
         {item("pin", "I18n.itPin"), item("adult", "I18n.itErwachsen", "I18n.hntErwachsen")}},
        {"I18n.grpAnzeige",
         "sy_bildformat",
         {item("design", "I18n.itFarbschema", "I18n.hntFarbschema"),
          item("lang", "I18n.itSprache", "I18n.hntSprache"),
          item("osd", "I18n.itInfoleiste", "I18n.hntInfoleiste"),
          item("bildformat", "PictureFormat.title", "PictureFormat.hint")}},
        {"I18n.homeLive",
         "sy_canli_tv",
         {item("kanalliste", "I18n.itKanalliste", "Ios.hntKanalliste"),
          item("favlisten", "I18n.itFavListen", "I18n.hntFavListen"),
          item("start", "I18n.itStart", "Ios.hntStart")}},
        {"I18n.grpSystem", "sy_ayarlar", {item("tz", "I18n.itZeitzone", "I18n.hntZeitzone")}},
        {"Verbindung.pageTitle", "sy_sinyal", {item("verbindung", "Verbindung.pageTitle")}},
        {"SettingsGroup.wartung",
         "sy_hiz",
         {item("speed", "I18n.itSpeedtest", "I18n.hntSpeedtest"),
          item("cache", "I18n.itCache", "I18n.hntCache"), item("reset", "I18n.itReset", "I18n.hntReset")}},
        {"SettingsGroup.infoHilfe",
         "sy_bilgi",
         {item("info", "I18n.itGeraet"), item("about", "Ios.itAbout"), item("support", "Ios.itSupport"),
          item("deletion", "Ios.itDelete")}},
    };
}

// The platform's standard named colours of the dark appearance.
std::vector<SettingsTint> makeTints() {
    return {
        {0.039, 0.518, 1.0},   // blue
        {1.0, 0.271, 0.227},   // red
        {0.749, 0.353, 0.949}, // purple
        {1.0, 0.624, 0.039},   // orange
        {0.557, 0.557, 0.576}, // gray
        {0.188, 0.820, 0.345}, // green
        {0.2, 0.6, 0.9},
    };
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F would be where char is signed.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::span<const SettingsGroup> SettingsGroups::all() {
    static const std::vector<SettingsGroup> groups = makeGroups();
    return groups;
}

std::span<const SettingsTint> SettingsGroups::tints() {
    static const std::vector<SettingsTint> tints = makeTints();
    return tints;
}

SettingsTint SettingsGroups::tintAt(std::size_t position) {
    // With seven colours, position 6 takes the last one and position 7 starts over at index 0, so
    // the eighth group shares the first group's colour.
    return tints()[position % tints().size()];
}

SettingsTint SettingsGroups::accountTint() {
    return {0.35, 0.55, 0.95};
}

const SettingsGroup* SettingsGroups::find(std::string_view tab) {
    for (const SettingsGroup& group : all())
        if (group.titleKey == tab) return &group;
    return nullptr;
}

std::string SettingsGroups::selected(const std::optional<std::string>& settingsSwitch) {
    if (!settingsSwitch || *settingsSwitch == kAccountId) return std::string(kAccountId);
    const std::string wanted = lower(*settingsSwitch);
    // An empty text is contained in every title key and would otherwise select the first group.
    if (wanted.empty()) return std::string(kAccountId);
    // Table order settles ambiguous values: "grp" occurs in several keys and selects
    // "I18n.grpInhalt", while "WARTUNG" matches only "SettingsGroup.wartung".
    for (const SettingsGroup& group : all())
        if (lower(group.titleKey).find(wanted) != std::string::npos) return group.titleKey;
    return std::string(kAccountId);
}

bool SettingsGroups::rightToLeft(std::string_view languageCode) {
    return languageCode == "ar" || languageCode == "fa";
}

} // namespace ondrel
