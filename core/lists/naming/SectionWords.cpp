/*
 * Finds the section word, such as "film" or "tv shows", that most group names begin with, and cuts
 * it off their front. Names are first split into characters with byte offsets, from which leading
 * reads the opening word. polish runs the whole path: detect lets the groups vote on one word,
 * then strip removes it from those that carry it. Doubtful cases leave a name as it was.
 */
#include "core/lists/naming/SectionWords.h"

#include "core/lists/groups/GroupDecor.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <map>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_set>

namespace ondrel {

namespace {

// One user-perceived character: a base scalar and the marks that follow it.
struct Char {
    size_t begin = 0; // byte offsets in the UTF-8 name
    size_t end = 0;
    char32_t first = 0;
    bool single = true; // no marks joined to the base scalar
};

// The zero width joiner U+200D is a format character, not a mark by category, so it has to be
// named here.
bool isMark(char32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

// Offsets point into the original bytes, so slices taken later copy the name unaltered. A
// malformed sequence counts as U+FFFD but keeps its real extent, and a mark at the very start
// becomes a character of its own.
std::vector<Char> characters(std::string_view s) {
    std::vector<Char> out;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        UChar32 c = 0;
        int32_t pos = static_cast<int32_t>(i);
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
        if (c < 0) c = 0xFFFD;
        i = static_cast<size_t>(pos);
        if (!out.empty() && isMark(static_cast<char32_t>(c))) {
            out.back().end = i;
            out.back().single = false;
        } else {
            out.push_back({start, i, static_cast<char32_t>(c), true});
        }
    }
    return out;
}

bool isLetterChar(const Char& c) {
    return text::isLetter(c.first);
}
bool isDigitChar(const Char& c) {
    return text::isDecimalDigit(c.first);
}
bool isWhiteChar(const Char& c) {
    return text::isWhitespace(c.first);
}

const std::unordered_set<char32_t>& seps() {
    static const std::unordered_set<char32_t> set = [] {
        std::unordered_set<char32_t> s;
        for (char32_t c : text::scalars("|:/–—-➾⇛⇒⇨➔➜→▸▶►»›•·."))
            s.insert(c);
        return s;
    }();
    return set;
}

bool inTable(const std::string& k) {
    static const std::unordered_set<std::string> set(SectionWords::table().begin(),
                                                     SectionWords::table().end());
    return set.count(k) > 0;
}

struct Lead {
    std::string key;
    size_t after = 0; // index of the character after the word
};

std::optional<Lead> leading(std::string_view name, const std::vector<Char>& cs) {
    size_t i = 0;
    while (i < cs.size() && isWhiteChar(cs[i]))
        ++i;
    if (i == cs.size()) return std::nullopt;
    size_t j = i;
    while (j < cs.size() && isLetterChar(cs[j]))
        ++j;
    if (j == i) return std::nullopt;
    // Takes a half-open range of characters; b must exceed a, since cs[b - 1] is read.
    auto slice = [&](size_t a, size_t b) { return name.substr(cs[a].begin, cs[b - 1].end - cs[a].begin); };
    std::string k = GroupDecor::key(slice(i, j));
    size_t after = j;
    // The table has no bare "tv", so such a name counts only when the next word completes an
    // entry, as in "tv shows". Without a space between, q stays at p and nothing is joined.
    if (k == "tv") {
        size_t p = j;
        while (p < cs.size() && cs[p].single && cs[p].first == U' ')
            ++p;
        size_t q = p;
        while (q < cs.size() && isLetterChar(cs[q]))
            ++q;
        if (q > p) {
            std::string two = "tv " + GroupDecor::key(slice(p, q));
            if (inTable(two)) {
                k = two;
                after = q;
            }
        }
    }
    if (!inTable(k)) return std::nullopt;
    // A digit directly after the word makes it part of another name: "film4" has no lead, while
    // "film 4" still has "film".
    if (after < cs.size() && isDigitChar(cs[after])) return std::nullopt;
    return Lead{k, after};
}

} // namespace

// Entries are matched against GroupDecor::key output, so new ones must be written in that form.
// leading looks up one word, or "tv" plus one word.
const std::vector<std::string>& SectionWords::table() {
    static const std::vector<std::string> words = {
        "film",     "filme",     "films",   "movie",    "movies", "cine",     "cinema", "kino",
        "pelicula", "peliculas", "filmes",  "filmy",    "serial", "serials",  "series", "serie",
        "serien",   "dizi",      "diziler", "dizileri", "vod",    "tv shows", "shows",
    };
    return words;
}

std::string SectionWords::strip(std::string_view name, const std::optional<std::string>& word) {
    if (!word) return std::string(name);
    const std::vector<Char> cs = characters(name);
    const auto lead = leading(name, cs);
    // A name that opens with a different section word than the chosen one stays whole.
    if (!lead || lead->key != *word) return std::string(name);
    size_t i = lead->after;
    // In "film | Action" the word ends at 4 and this skips " | ", so the rest starts at 7 with
    // "Action".
    while (i < cs.size() && cs[i].single && (cs[i].first == U' ' || seps().count(cs[i].first)))
        ++i;
    size_t end = cs.size();
    while (end > i && isWhiteChar(cs[end - 1]))
        --end;
    if (end == i) return std::string(name);
    // A remainder of pure decoration would be no usable name, so "film | ***" is returned
    // unchanged.
    bool meaningful = false;
    for (size_t k = i; k < end && !meaningful; ++k)
        meaningful = isLetterChar(cs[k]) || isDigitChar(cs[k]);
    if (!meaningful) return std::string(name);
    return std::string(name.substr(cs[i].begin, cs[end - 1].end - cs[i].begin));
}

// Works on one name without a vote: its own lead is passed on as the word to remove.
std::string SectionWords::stripAny(std::string_view name) {
    const std::vector<Char> cs = characters(name);
    const auto lead = leading(name, cs);
    if (!lead) return std::string(name);
    return strip(name, lead->key);
}

std::optional<std::string> SectionWords::detect(const std::vector<std::string>& names) {
    if (names.size() < minGroups) return std::nullopt;
    std::map<std::string, size_t> counts;
    for (const std::string& n : names)
        if (auto lead = leading(n, characters(n))) ++counts[lead->key];
    if (counts.empty()) return std::nullopt;
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second >= best->second) best = it; // ties go to the greater key
    // At least 60 percent in whole numbers, measured against all names, including those without a
    // lead. Three of five pass (30 >= 30). Spellings vote apart: five "film" and four "filme"
    // among ten names choose nothing.
    if (best->second * 10 >= names.size() * 6) return best->first;
    return std::nullopt;
}

// The result keeps the length and order of names. isGroup is asked twice for an index, so it must
// answer the same both times; entries it rejects neither vote nor change.
std::vector<std::string> SectionWords::polish(const std::vector<std::string>& names,
                                              const std::function<bool(size_t)>& isGroup) {
    std::vector<std::string> groups;
    for (size_t i = 0; i < names.size(); ++i)
        if (isGroup(i)) groups.push_back(names[i]);
    const auto word = detect(groups);
    if (!word) return names;
    std::vector<std::string> out = names;
    for (size_t i = 0; i < out.size(); ++i)
        if (isGroup(i)) out[i] = strip(out[i], word);
    return out;
}

} // namespace ondrel
