/*
 * Declares the steps that divide a group title into a country code and the text left to show,
 * working on UTF-16 units. splitCore tries the single-purpose tests in a fixed order and takes the
 * first answer; an empty optional means that a test does not apply and the next one gets its turn.
 * split and splitIgnoringPrefix wrap it and pass the result through dropLangEcho.
 */
#pragma once

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/Rx.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The splitter's rules over UTF-16 units, shared by its source files and their tests.
namespace ondrel::GroupDecor::rules {

// A result without a code still carries its text. prefixBranch sets category when it keeps a
// prefix as the code although neither the region lookup nor isCountryPrefix accepts it.
struct Split16 {
    std::optional<std::u16string> code;
    std::u16string text;
    bool category = false;
    bool operator==(const Split16&) const = default;
};

Split toSplit(const Split16& s);

const Rx& trailJunk();
const Rx& variantSuffix();
const Rx& words();
const Rx& engXX();
const Rx& multiStart();

// Key with a trailing "-hd" style variant cut off.
std::u16string variantFree(std::u16string_view key);
std::u16string cutVariant(std::u16string_view key);

struct Word {
    size_t start = 0;
    std::u16string text;
};
// The runs of letters of a text, as "\p{L}+" finds them.
std::vector<Word> wordsOf(std::u16string_view s);

std::optional<std::u16string> lookupName(const std::u16string& k);
std::optional<std::u16string> lookupRegion(const std::u16string& k);

std::optional<std::u16string> flagCode(std::u16string_view title);
std::u16string restAfter(std::u16string_view s, size_t offset);
std::optional<Split16> firstWordCountryRest(std::u16string_view s);
std::optional<std::u16string> findCountryWord(std::u16string_view s, bool allowAdj);
bool isCountryPrefix(std::u16string_view prefix, std::u16string_view rest);
std::optional<std::u16string> singleCountry(std::u16string_view s);
std::optional<Split16> leadingCountry(std::u16string_view s);
std::optional<Split16> sepRest(std::u16string_view s);
std::optional<Split16> trailingCode(std::u16string_view s);
std::optional<std::u16string> upperCountry(std::u16string_view s);
std::optional<Split16> leadingRegion(std::u16string_view s);
std::optional<std::u16string> firstWordRegion(std::u16string_view s);
std::optional<std::u16string> catLang(std::u16string_view s);
std::optional<std::u16string> regionToken(std::u16string_view s);
std::optional<std::u16string> regionBadge(std::u16string_view s);
std::u16string langChip(std::u16string_view word, std::u16string_view code);
std::optional<Split16> leadingLangWord(std::u16string_view s);
Split16 dropLangEcho(const Split16& x);

// The rest of a prefixed title without trailing separator junk.
std::u16string cleanedRest(std::u16string_view r);

// With usePrefix false no prefix is parsed, so the flag test, which a parsed prefix would
// pre-empt, also gets its turn.
Split16 splitCore(std::u16string_view title, bool usePrefix);
Split16 split(std::u16string_view title);
Split16 splitIgnoringPrefix(std::u16string_view title);
// Calls split on the text behind the first separator, so it recurses through splitCore.
std::optional<Split16> regionHead(std::u16string_view s);

} // namespace ondrel::GroupDecor::rules
