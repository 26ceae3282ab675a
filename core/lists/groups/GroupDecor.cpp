/*
 * Reduces raw titles to comparable keys and resolves text to country, region or language codes.
 * Text flows one way: strip peels decoration off both ends, key strips and then folds case,
 * accents and white space, and canonCode tries the code sets before it looks the key up in the
 * name and region tables. The tables built here are function-local statics filled on first use, so
 * callers need no set-up step and later calls get the same object. The UTF-8 forms of strip, key
 * and canonCode convert and hand over to the UTF-16 ones.
 */
#include "core/lists/groups/GroupDecor.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"

#include <unicode/uchar.h>

namespace ondrel::GroupDecor {
namespace {

using namespace GroupText;

bool isTrailingDecoration(char32_t c) {
    if (c == 0x00B7 || c == 0x2022) return true;
    // Circled letters have the Unicode category "other symbol", so without this early exit the
    // category test below would peel them off as decoration.
    if (c >= 0x24B6 && c <= 0x24E9) return false;
    // The keycap mark and the variation selectors are combining marks, which the category test
    // misses, yet they can end an emoji sequence and would stop the peeling there.
    if (c == 0x200D || c == 0x20E3 || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F))
        return true;
    if (c < 0x80) return c == u'^' || c == u'`'; // the two ASCII modifier symbols
    const int8_t cat = u_charType(static_cast<UChar32>(c));
    return cat == U_FORMAT_CHAR || cat == U_OTHER_SYMBOL || cat == U_MODIFIER_SYMBOL;
}

// A non-spacing mark counts only at the start, where it has no base letter. At the end it may be
// the accent of the last letter, and removing it would change the word.
bool isLeadingDecoration(char32_t c) {
    if (isTrailingDecoration(c)) return true;
    return c >= 0x80 && u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

size_t runAtStart(U16View t) {
    size_t n = 1;
    while (n < t.size() && t[n] == t[0])
        ++n;
    return n;
}

// Like runAtStart, this needs a non-empty view, because back() on an empty one is undefined; strip
// tests for that before it calls either.
size_t runAtEnd(U16View t) {
    size_t n = 1;
    while (n < t.size() && t[t.size() - 1 - n] == t.back())
        ++n;
    return n;
}

TextSet setOf(const std::vector<std::u16string>& words) {
    return TextSet(words.begin(), words.end());
}

// key compares in decomposed form, so the list words must have that form too: a composed Hangul
// syllable would not equal its separate parts.
TextSet decomposed(const std::vector<std::u16string>& words) {
    TextSet out;
    for (const auto& w : words)
        out.insert(nfd16(w));
    return out;
}

// The loop runs one step past the last unit so that the final piece is stored as well. "a,,b"
// gives "a" and "b". The pieces are views into s, which must outlive them.
std::vector<U16View> nonEmptyPieces(U16View s, char16_t sep) {
    std::vector<U16View> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// emplace keeps the code already stored for a key, so on a clash the country words, read first,
// win over the English names.
TextMap buildNames() {
    TextMap out;
    for (U16View line : nonEmptyPieces(GroupData::COUNTRY_WORDS_TEXT, u'\n')) {
        const size_t colon = line.find(u':');
        if (colon == U16View::npos) continue;
        const U16View code = trim16(line.substr(0, colon));
        if (code.empty()) continue;
        for (U16View piece : nonEmptyPieces(line.substr(colon + 1), u',')) {
            const U16 k = key(piece);
            if (!k.empty()) out.emplace(k, U16(code));
        }
    }
    for (U16View line : nonEmptyPieces(GroupData::ENGLISH_NAMES_TEXT, u'\n')) {
        const size_t colon = line.find(u':');
        if (colon == U16View::npos) continue;
        const U16View code = trim16(line.substr(0, colon));
        if (code.size() != 2) continue;
        const U16 k = key(line.substr(colon + 1));
        if (!k.empty()) out.emplace(k, U16(code));
    }
    return out;
}

} // namespace

std::u16string strip(std::u16string_view s) {
    if (!s.empty() && isLetterOrDigit(s.front()) && isLetterOrDigit(s.back()) &&
        s.find(u'\u00A0') == U16View::npos)
        return U16(s);
    U16 t(trim16(s));
    while (!t.empty()) {
        // Each pass removes one thing and starts again, since a removal can expose more. "** 🎬
        // News **" loses the front stars, then the emoji, then the end stars, with spaces trimmed
        // in between. A pass that changes nothing ends the loop.
        const size_t before = t.size();
        t = U16(trim16(t));
        if (t.empty()) break;
        size_t w = 1;
        if (isLeadingDecoration(scalarAt(t, 0, &w))) {
            t.erase(0, w);
            continue;
        }
        if (isTrailingDecoration(scalarBefore(t, t.size(), &w))) {
            t.erase(t.size() - w);
            continue;
        }
        if (isRunChar(t.front())) {
            // A single character may belong to the title: "#1 Hits" stays as it is, while "##1
            // Hits" becomes "1 Hits".
            const size_t run = runAtStart(t);
            if (run >= 2) {
                t.erase(0, run);
                continue;
            }
        }
        if (isRunChar(t.back())) {
            const size_t run = runAtEnd(t);
            if (run >= 2) {
                t.erase(t.size() - run);
                continue;
            }
        }
        if (before == t.size()) break;
    }
    const U16View r = trim16(t);
    // When peeling leaves no letter or digit, the trimmed input is returned instead, so "***"
    // stays "***" and does not become empty.
    if (!r.empty() && hasLetterOrDigit(r)) return U16(r);
    return U16(trim16(s));
}

std::string strip(std::string_view s) {
    return u8(strip(U16View(u16(s))));
}

std::u16string key(std::u16string_view s) {
    const U16 t = strip(s);
    bool ascii = true;
    for (char16_t u : t)
        if (u >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII text has no accents, so decomposition is skipped. Upper and lower case letters lie 32
    // apart, and a run of white space becomes one space.
    if (ascii) {
        U16 out;
        out.reserve(t.size());
        bool run = false;
        for (char16_t u : t) {
            if (u == u'\t' || u == u'\n' || u == u'\r' || u == u' ') {
                if (!run) out.push_back(u' ');
                run = true;
                continue;
            }
            run = false;
            out.push_back(isAsciiUpper(u) ? static_cast<char16_t>(u + 32) : u);
        }
        return U16(trim16(out));
    }
    // Decomposition splits "é" into "e" and a mark, and the loop drops the mark, so "Café" becomes
    // "cafe". Stepping by w keeps surrogate pairs whole.
    const U16 d = nfd16(t);
    U16 kept;
    kept.reserve(d.size());
    for (size_t i = 0; i < d.size();) {
        size_t w = 1;
        const char32_t c = scalarAt(d, i, &w);
        if (c < 0x80 || u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) kept.append(d, i, w);
        i += w;
    }
    return ChannelNaming::collapseWS16(lower16(kept));
}

std::string key(std::string_view s) {
    return u8(key(U16View(u16(s))));
}

std::optional<std::u16string> canonCode(std::u16string_view s) {
    const U16 u = upper16(trim16(s));
    // These two are settled before the country set is asked, so "AR" gives the language code ARB
    // here and not a two-letter country code.
    if (u == u"EN") return U16(u"ENG");
    if (u == u"AR") return U16(u"ARB");
    if (iso2().count(u) || extra().count(u)) return u;
    if (u.find(u'-') != U16::npos) {
        // Empty parts are kept and counted, so a stray hyphen makes the pair fail. A pair such as
        // "DE-AT" is returned whole when both halves are in iso2.
        std::vector<U16View> parts;
        size_t start = 0;
        for (size_t i = 0; i <= u.size(); ++i) {
            if (i == u.size() || u[i] == u'-') {
                parts.push_back(U16View(u).substr(start, i - start));
                start = i + 1;
            }
        }
        if (parts.size() == 2 && iso2().count(U16(parts[0])) && iso2().count(U16(parts[1]))) return u;
    }
    // Names are tried before regions, so a key present in both tables resolves to its name entry.
    const U16 k = rules::variantFree(key(U16View(u)));
    if (auto c = rules::lookupName(k)) return c;
    return rules::lookupRegion(k);
}

std::optional<std::string> canonCode(std::string_view s) {
    auto c = canonCode(U16View(u16(s)));
    if (!c) return std::nullopt;
    return u8(*c);
}

bool isRegionCode(const std::optional<std::string>& code) {
    return code && RegionCodes::codes().count(u16(*code));
}
bool isTinyTerritory(std::string_view code) {
    return tiny().count(u16(code)) > 0;
}

const TextSet& iso2() {
    static const TextSet set = [] {
        TextSet out;
        for (U16View p : nonEmptyPieces(GroupData::ISO2_TEXT, u' '))
            out.insert(U16(p));
        return out;
    }();
    return set;
}

const TextSet& tiny() {
    static const TextSet set = setOf(GroupData::TINY_LIST());
    return set;
}
const TextSet& extra() {
    static const TextSet set = setOf(GroupData::EXTRA_LIST());
    return set;
}
const TextSet& adj() {
    static const TextSet set = decomposed(GroupData::ADJ_LIST());
    return set;
}
const TextSet& ambigWhole() {
    static const TextSet set = decomposed(GroupData::AMBIG_WHOLE_LIST());
    return set;
}
const TextSet& adjPure() {
    static const TextSet set = [] {
        TextSet out = decomposed(GroupData::LANG_COUNTRY_KEYS_LIST());
        for (const auto& w : GroupData::ADJ_PURE_EXTRA_LIST())
            out.insert(nfd16(w));
        return out;
    }();
    return set;
}
const TextSet& colliding() {
    static const TextSet set = setOf(GroupData::COLLIDING_LIST());
    return set;
}
const TextMap& region() {
    return RegionCodes::lookup();
}
const TextSet& regionFirst() {
    return RegionCodes::firstWord();
}
const TextMap& names() {
    static const TextMap map = buildNames();
    return map;
}

bool isRunChar(char16_t u) {
    static const UnitSet set(u"*=-#|~_.•·");
    return set.has(u);
}

// The plain hyphen is not a member: findSeparator accepts it only beside a space, and skipRest
// tests for it separately.
bool isSep(char16_t u) {
    static const UnitSet set(u"|:/–—➾⇛⇒⇨➔➜→▸▶►»›•·");
    return set.has(u);
}

} // namespace ondrel::GroupDecor
