/*
 * Builds the texts of the about page from values the caller hands in; nothing here reads the
 * system or keeps state. Rows come out in a fixed order, and an empty fact still gets its row.
 */
#include "core/settings/AboutText.h"

namespace ondrel::AboutText {

std::string withoutDots(std::string_view version) {
    std::string out;
    for (const char c : version)
        if (c != '.') out += c;
    return out;
}

std::vector<Row> infoRows(const Facts& facts) {
    constexpr const char* kDot = " \u00b7 ";
    return {
        {.label = "I18n.kvApp", .value = "ondrel player  \u00b7  " + facts.version},
        {.label = "I18n.kvMac", .value = facts.deviceId, .mono = true},
        {.label = "I18n.kvKey", .value = facts.deviceKey, .mono = true},
        {.label = "ScreenInfo.label", .value = facts.screen},
        {.label = "Linux", .lookup = false, .value = facts.system},
        {.label = "Build", .lookup = false, .value = facts.variant + kDot + facts.architecture},
    };
}

std::string credits(std::string_view libraryVersion) {
    // libVLC's version text carries its code name after a space ("3.0.20 Vetinari").
    const std::string_view number = libraryVersion.substr(0, libraryVersion.find(' '));
    // Without a space, find gives npos and substr keeps the whole text, so a bare "3.0.20" is
    // shown unchanged.
    return "libVLC \u00b7 " + std::string(number) + " \u00b7 LGPL-2.1";
}

} // namespace ondrel::AboutText
