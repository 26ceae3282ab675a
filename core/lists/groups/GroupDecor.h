#pragma once

#include "core/lists/groups/GroupData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Decoding of playlist group titles into an optional country, region or language code and the
// text that remains.
namespace ondrel::GroupDecor {

struct Split {
    std::optional<std::string> code;
    std::string text;
    bool category = false;
    bool operator==(const Split&) const = default;
};

// Decoration (emoji, flags, pictographs, repeated punctuation) taken off both ends.
std::string strip(std::string_view s);
std::u16string strip(std::u16string_view s);

// Lookup form of a title or word: stripped, lower case, accents removed, white space collapsed.
std::string key(std::string_view s);
std::u16string key(std::u16string_view s);

std::optional<std::string> canonCode(std::string_view s);
std::optional<std::u16string> canonCode(std::u16string_view s);
bool isRegionCode(const std::optional<std::string>& code);
bool isTinyTerritory(std::string_view code);

const TextSet& iso2();
const TextSet& tiny();
const TextSet& extra();
const TextSet& adj();
const TextSet& ambigWhole();
const TextSet& adjPure();
const TextSet& colliding();
const TextMap& region();
const TextSet& regionFirst();
const TextMap& names();

// Shared unit sets.
bool isRunChar(char16_t u);
bool isSep(char16_t u);

// Splitting.
Split split(std::string_view title);
Split splitIgnoringPrefix(std::string_view title);

// Country and region rules visible to the rest of the module.
std::optional<std::string> flagCode(std::string_view title);
std::optional<std::string> findCountryWord(std::string_view s, bool allowAdj);
bool isCountryPrefix(std::string_view prefix, std::string_view rest);
std::optional<std::string> regionBadge(std::string_view s);

// Learned prefix hints: group key to code, and "§" + group key to item-name prefix.
using HintMap = std::unordered_map<std::string, std::string>;
using PrefixOf = std::function<std::optional<std::string>(const std::string&)>;

// Gathers (group, item name) pairs one at a time, so a large section is never held whole.
class HintDeriver {
public:
    explicit HintDeriver(PrefixOf prefixOf);
    void add(const std::optional<std::string>& title, const std::string& name);
    HintMap hints() const;

private:
    struct Acc {
        std::string k;
        int64_t total = 0;
        std::map<std::string, int64_t> raw;
    };
    PrefixOf prefixOf_;
    std::unordered_map<std::string, Acc> byTitle_;
    std::unordered_map<std::string, std::string> upperOf_;
};

HintMap deriveHints(const std::vector<std::pair<std::optional<std::string>, std::string>>& pairs,
                    const PrefixOf& prefixOf);
void setHints(const std::string& kind, const HintMap& map);
bool refresh(const std::string& kind, int64_t playlistId, int64_t sig, const std::function<HintMap()>& load);
int64_t hintsVersion();
std::optional<std::string> hintOf(std::string_view title);
std::optional<std::string> codeOfGroup(std::string_view title);
std::optional<std::string> groupPrefix(std::string_view title);
std::optional<std::string> countryOfPrefix(std::string_view prefix);
bool startsMulti(std::string_view s);

} // namespace ondrel::GroupDecor
