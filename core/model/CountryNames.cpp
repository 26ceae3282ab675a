/*
 * Turns the country, region and language codes of channel groups into names for display. The
 * German form tries fixed tables first and then asks ICU, going from alias to region to language
 * to country, and ends with the code itself, so a non-empty code never yields an empty name. The
 * other form asks ICU alone, in a language the caller picks.
 */
#include "core/model/CountryNames.h"

#include "core/lists/groups/GroupCountry.h"

#include <algorithm>
#include <cctype>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace ondrel::CountryNames {
namespace {

// Looked up once per name, so a target must be a final code and not another alias.
const std::unordered_map<std::string, std::string>& aliases() {
    static const std::unordered_map<std::string, std::string> table{
        {"USA", "US"},   {"UAE", "AE"},    {"KSA", "SA"}, {"UK", "GB"},
        {"EXYU", "XYU"}, {"EX-YU", "XYU"}, {"ARG", "AR"},
    };
    return table;
}

const std::unordered_map<std::string, std::string>& regions() {
    static const std::unordered_map<std::string, std::string> table{
        {"BLK", "Balkan"},  {"XYU", "Ex-Jugoslawien"}, {"LTN", "Lateinamerika"},
        {"AFR", "Afrika"},  {"ASI", "Asien"},          {"EUR", "Europa"},
        {"CRB", "Karibik"}, {"NRD", "Skandinavien"},   {"MNA", "Naher Osten & Nordafrika"},
    };
    return table;
}

// Maps to the language codes that ICU understands; the German name then comes from ICU.
const std::unordered_map<std::string, std::string>& languages() {
    static const std::unordered_map<std::string, std::string> table{
        {"ENG", "en"}, {"ARB", "ar"}, {"KRD", "ku"}, {"PRS", "fa"}, {"HIN", "hi"}, {"URD", "ur"},
        {"TML", "ta"}, {"TLG", "te"}, {"PNJ", "pa"}, {"BNG", "bn"}, {"MLM", "ml"}, {"HBR", "he"},
    };
    return table;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU answers with the code itself when it has no name; that counts as none.
std::string regionName(const std::string& code, const char* lang) {
    // An empty language with only a country set makes ICU name the country.
    icu::UnicodeString shown;
    icu::Locale("", code.c_str()).getDisplayCountry(icu::Locale(lang), shown);
    const std::string text = utf8(shown);
    if (text.empty() || text == code) return {};
    return text;
}

std::string languageName(const std::string& code) {
    icu::UnicodeString shown;
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale("de"), shown);
    if (shown.isEmpty() || utf8(shown) == code) return {};
    // The first character upper-cased, the rest as ICU gives it.
    const UChar32 first = shown.char32At(0);
    icu::UnicodeString named;
    named.append(u_toupper(first));
    // U16_LENGTH gives one or two units, so a first character stored as a surrogate pair is
    // skipped whole.
    named.append(shown, U16_LENGTH(first), shown.length() - U16_LENGTH(first));
    return utf8(named);
}

} // namespace

std::string name(const std::string& code) {
    // Both special cases are tested on the code as passed, before upper-casing and aliases.
    if (code == GroupCountry::all) return "Alle";
    if (code.empty()) return "Andere";
    std::string upper = code;
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // bytes outside ASCII can be.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // For example "ex-yu" becomes "EX-YU", then "XYU", and the region table gives
    // "Ex-Jugoslawien".
    if (const auto alias = aliases().find(upper); alias != aliases().end()) upper = alias->second;
    if (const auto region = regions().find(upper); region != regions().end()) return region->second;
    if (upper == "DSI") return "Desi";
    std::string lang;
    if (const auto found = languages().find(upper); found != languages().end()) {
        // Languages come before countries, so "EN" is read as English and never reaches the
        // two-letter country lookup.
        lang = found->second;
    } else if (upper == "EN") {
        lang = "en";
    }
    if (!lang.empty()) {
        if (std::string named = languageName(lang); !named.empty()) return named;
    }
    // The length is that of the resolved code: "UAE" has become "AE" by now and is looked up as a
    // country.
    if (upper.size() == 2) {
        if (std::string named = regionName(upper, "de"); !named.empty()) return named;
    }
    // A code that nothing names is shown in upper case, after any alias.
    return upper;
}

std::string name(const std::string& code, const std::string& lang) {
    // No upper-casing and no aliases here: a code of any other length, such as "UAE", comes back
    // unchanged.
    if (code.size() != 2) return code;
    const std::string named = regionName(code, lang.c_str());
    return named.empty() ? code : named;
}

} // namespace ondrel::CountryNames
