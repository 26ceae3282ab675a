/*
 * Deals with lists in which many groups hold a single item, often named like that item. One test
 * judges the whole list by its item counts, another compares a group's name with a title. The
 * remaining functions serve jumping by keypad: a digit gives its letters, and the letters give the
 * position of the first fitting name.
 */
#include "core/lists/order/SingletonGroups.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/lists/index/LI.h"
#include "core/lists/naming/SectionWords.h"
#include "core/text/Utf.h"

#include <unicode/uchar.h>
#include <unordered_map>
#include <unordered_set>

namespace ondrel::SingletonGroups {

namespace {

// Accepts the Unicode letter and number categories; combining marks, spaces and punctuation are
// refused.
bool isLetterOrNumber(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

// Lookup key with spaces and punctuation gone: "Der Pate - Teil 2" -> "derpateteil2".
std::string norm(std::string_view s) {
    std::string out;
    for (const char32_t c : text::scalars(GroupDecor::key(s))) {
        if (isLetterOrNumber(c)) text::appendUtf8(out, c);
    }
    return out;
}

const std::unordered_map<std::string, std::string>& t9Map() {
    static const std::unordered_map<std::string, std::string> map = {
        {"2", "ABC"}, {"3", "DEF"},  {"4", "GHI"}, {"5", "JKL"},
        {"6", "MNO"}, {"7", "PQRS"}, {"8", "TUV"}, {"9", "WXYZ"},
    };
    return map;
}

} // namespace

bool detect(const std::vector<int>& itemCounts) {
    long long ones = 0;
    for (const int n : itemCounts)
        ones += n == 1 ? 1 : 0;
    if (ones < minSingletons) return false;
    // Multiplying instead of dividing avoids rounding the share. Groups with a count of 0 are no
    // singletons but still enlarge the total.
    return ones * 100 >= static_cast<long long>(itemCounts.size()) * minPercent;
}

bool sameAsTitle(const std::optional<std::string>& group, const std::optional<std::string>& title) {
    if (!group || !title || text::trim(*group).empty() || text::trim(*title).empty()) return false;
    const std::string want = norm(*title);
    // A title made only of punctuation becomes empty here and would otherwise equal every group
    // name that does the same.
    if (want.empty()) return false;
    // The comparisons go from the raw name to the name without its section word, then repeat both
    // for the label from the list index. One match is enough.
    if (norm(*group) == want) return true;
    if (norm(SectionWords::stripAny(*group)) == want) return true;
    const std::string label = LI::lbl(-1, *group, false).text;
    if (norm(label) == want) return true;
    return norm(SectionWords::stripAny(label)) == want;
}

std::optional<std::string> t9(std::string_view character) {
    // The whole text must be a digit from 2 to 9; "22", "0" and "1" give nothing.
    const auto it = t9Map().find(std::string(character));
    if (it == t9Map().end()) return std::nullopt;
    return it->second;
}

int jumpIndex(const std::vector<std::string>& names, std::string_view letters) {
    std::unordered_set<char32_t> wanted;
    // Both sides are upper-cased, so the case of the letters and of the names does not matter.
    // Empty letters match no name and give -1.
    for (const char32_t c : text::scalars(text::upper(letters)))
        wanted.insert(c);
    for (size_t i = 0; i < names.size(); ++i) {
        for (const char32_t c : text::scalars(GroupDecor::key(names[i]))) {
            if (!isLetterOrNumber(c)) continue;
            std::string one;
            text::appendUtf8(one, c);
            const std::vector<char32_t> up = text::scalars(text::upper(one));
            // Upper-casing may turn one character into several, as "ß" into "SS"; such a name is
            // passed over.
            if (up.size() == 1 && wanted.count(up[0])) return static_cast<int>(i);
            break; // only the first letter or number counts
        }
    }
    return -1;
}

} // namespace ondrel::SingletonGroups
