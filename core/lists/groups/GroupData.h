#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Country, region and language vocabulary of the group decoder. Codes are upper case, words and
// keys lower case; every derived lookup is built once on first use and never changes.
namespace ondrel {

using TextSet = std::unordered_set<std::u16string>;
using TextMap = std::unordered_map<std::u16string, std::u16string>;

namespace GroupData {

struct RegionRow {
    std::u16string code;
    std::vector<std::u16string> words;
    bool operator==(const RegionRow&) const = default;
};

extern const char16_t* const ISO2_TEXT;
extern const char16_t* const ALIASES_TEXT;
extern const char16_t* const COUNTRY_WORDS_TEXT;
extern const char16_t* const ENGLISH_NAMES_TEXT;

const std::vector<std::u16string>& EXTRA_LIST();
const std::vector<std::u16string>& TINY_LIST();
const std::vector<std::u16string>& COLLIDING_LIST();
const std::vector<std::u16string>& ADJ_LIST();
const std::vector<std::u16string>& LANG_COUNTRY_KEYS_LIST();
const std::vector<std::u16string>& ADJ_PURE_EXTRA_LIST();
const std::vector<std::u16string>& AMBIG_WHOLE_LIST();
const std::vector<std::u16string>& CATWORDS_LIST();
const std::vector<std::u16string>& REGIONS_LIST();
const std::vector<std::u16string>& REGION_FIRST_LIST();
const std::vector<RegionRow>& REGION_TABLE();

// Word sets hold their words in canonically decomposed form, the form keys take.
const TextSet& CATWORDS();
const TextSet& REGIONS();

} // namespace GroupData

namespace RegionCodes {
const std::vector<GroupData::RegionRow>& table();
const TextSet& codes();
// Word to region code; the Argentine row is left out.
const TextMap& lookup();
const TextSet& firstWord();
} // namespace RegionCodes

namespace CountryAliases {
const TextMap& map();
// The alpha-3 codes among the aliases (those before the sporting abbreviations).
const TextSet& iso3();
} // namespace CountryAliases

} // namespace ondrel
