/*
 * Builds the lookup sets and maps for category words, regions and country aliases from plain word
 * lists and one alias text. Each container is a function-local static, filled on first use and
 * then shared, so the returned references stay valid while the program runs normally.
 */
#include "core/lists/groups/GroupData.h"

#include "core/lists/groups/GroupText.h"

namespace ondrel {
namespace {

using namespace GroupText;

// Words are stored canonically decomposed, "ö" as "o" plus U+0308, so a lookup must bring its text
// in the same form.
TextSet decomposedSet(const std::vector<std::u16string>& words) {
    TextSet out;
    for (const auto& w : words)
        out.insert(nfd16(w));
    return out;
}

std::vector<U16View> piecesAt(U16View s, char16_t a, char16_t b) {
    std::vector<U16View> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == a || s[i] == b) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Entries "XXX YY" of the alias text; every single space splits, empty parts kept.
void readAliases(U16View text, TextMap* map, TextSet* firsts) {
    for (U16View piece : piecesAt(text, u',', u'\n')) {
        const U16View p = trim16(piece);
        std::vector<U16View> parts;
        size_t start = 0;
        for (size_t i = 0; i <= p.size(); ++i) {
            if (i == p.size() || p[i] == u' ') {
                parts.push_back(p.substr(start, i - start));
                start = i + 1;
            }
        }
        // "GER DE" gives two parts and is taken; two spaces between them would give three, and the
        // entry is skipped. For a repeated first word the map keeps the earliest entry.
        if (parts.size() != 2) continue;
        if (map) map->emplace(U16(parts[0]), U16(parts[1]));
        if (firsts) firsts->insert(U16(parts[0]));
    }
}

} // namespace

namespace GroupData {

const TextSet& CATWORDS() {
    static const TextSet set = decomposedSet(CATWORDS_LIST());
    return set;
}

const TextSet& REGIONS() {
    // Unlike CATWORDS, these entries are taken as they are, without decomposition.
    static const TextSet set(REGIONS_LIST().begin(), REGIONS_LIST().end());
    return set;
}

} // namespace GroupData

namespace RegionCodes {

const std::vector<GroupData::RegionRow>& table() {
    return GroupData::REGION_TABLE();
}

const TextSet& codes() {
    static const TextSet set = [] {
        TextSet out;
        for (const auto& row : table())
            out.insert(row.code);
        return out;
    }();
    return set;
}

const TextMap& lookup() {
    static const TextMap map = [] {
        TextMap out;
        for (const auto& row : table()) {
            // The words of this row are left out of the lookup, though its code still belongs to
            // codes().
            if (row.code == u"ARG") continue;
            for (const auto& w : row.words)
                out.emplace(w, row.code);
        }
        return out;
    }();
    return map;
}

const TextSet& firstWord() {
    static const TextSet set = decomposedSet(GroupData::REGION_FIRST_LIST());
    return set;
}

} // namespace RegionCodes

namespace CountryAliases {

const TextMap& map() {
    static const TextMap m = [] {
        TextMap out;
        readAliases(GroupData::ALIASES_TEXT, &out, nullptr);
        return out;
    }();
    return m;
}

const TextSet& iso3() {
    static const TextSet s = [] {
        const U16View all(GroupData::ALIASES_TEXT);
        // Only entries before "CHI CL" count here, while map() reads the whole text, so an entry's
        // place in the alias text decides whether it is in this set. Were that entry absent, find
        // would give npos and the whole text would be read.
        const size_t cutAt = all.find(u"CHI CL");
        TextSet out;
        readAliases(all.substr(0, cutAt), nullptr, &out);
        return out;
    }();
    return s;
}

} // namespace CountryAliases

} // namespace ondrel
