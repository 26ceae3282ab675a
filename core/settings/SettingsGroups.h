#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// One section of a settings group: its id (which section the page builds), its title and its
// optional hint line.
struct SettingsItem {
    std::string id;
    std::string titleKey;
    std::optional<std::string> hintKey{};
    bool operator==(const SettingsItem&) const = default;
};

// A group of the settings sidebar; its title key is its identity (row, selection and page).
struct SettingsGroup {
    std::string titleKey;
    std::string icon;
    std::vector<SettingsItem> items;
    bool operator==(const SettingsGroup&) const = default;
};

// A colour as sRGB fractions.
struct SettingsTint {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const SettingsTint&) const = default;
};

// The settings screen's fixed tables and its selection rule. The tables are built once and
// shared read-only.
struct SettingsGroups {
    static constexpr std::string_view kAccountId = "konto";
    static constexpr std::string_view kAccountIcon = "sy_hesap";
    static constexpr std::string_view kAccountTitleKey = "I18n.railKonto";

    // The eight groups in sidebar order.
    static std::span<const SettingsGroup> all();
    // The seven badge colours; group i takes tint i modulo their count.
    static std::span<const SettingsTint> tints();
    static SettingsTint tintAt(std::size_t position);
    static SettingsTint accountTint();

    // The group whose title key is `tab`; none for the account or an unknown key.
    static const SettingsGroup* find(std::string_view tab);
    // The entry the settings page switch selects: the account for its exact id, otherwise the
    // first group whose title key contains the value in any case; the account when none does
    // or when the switch is unset.
    static std::string selected(const std::optional<std::string>& settingsSwitch);
    // Whether the language reads from the right ("ar", "fa").
    static bool rightToLeft(std::string_view languageCode);
};

} // namespace ondrel
