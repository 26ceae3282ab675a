/*
 * Turns channel names and group titles into display text and reads small facts from them: whether
 * a name is a mere heading, its language code, and whether it carries a mark such as "4K". Text
 * arrives as UTF-8, is mostly worked on as UTF-16 and goes back as UTF-8. clean16 is the shared
 * cleaning step behind clean, cleanGroup and langCode, while cut supplies the letter-or-digit
 * bounds for separatorLabel and the general road of isInfoName. isInfoName has two quicker roads
 * that must keep giving the general road's answer.
 */
#include "core/lists/groups/ChannelNaming.h"

#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/LangWords.h"
#include "core/text/Utf.h"

#include <array>
#include <string_view>
#include <unicode/uchar.h>
#include <unordered_map>
#include <unordered_set>

namespace ondrel::ChannelNaming {
namespace {

using namespace GroupText;

// Zero-width characters, direction marks and the byte order mark.
bool isInvisible(char32_t u) {
    return (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || u == 0xFEFF;
}
// Reaches further than the box count in isInfoName, which stops at U+259F: U+25A0 is dropped from
// a cleaned name but does not count as a box there.
bool isBox(char32_t u) {
    return u >= 0x2500 && u <= 0x25FF;
}
bool isAsciiWs(char16_t u) {
    return (u >= 0x09 && u <= 0x0D) || u == 0x20;
}

// The ASCII "|" is not in this set, so cleanGroup sends a title that already uses it to the plain
// cleaning.
bool isBarGlyph(char16_t u) {
    static const UnitSet bars(u"┃│║╎╏┆┇┊┋｜¦");
    return bars.has(u);
}

// Trim of this namespace: Zs Zl Zp, 9-13 and U+0085.
bool isTrimUnit(char16_t u) {
    if (isAsciiWs(u) || u == 0x85) return true;
    if (u < 0x80 || isSurrogate(u)) return false;
    const int8_t cat = u_charType(u);
    return cat == U_SPACE_SEPARATOR || cat == U_LINE_SEPARATOR || cat == U_PARAGRAPH_SEPARATOR;
}

// The result is a view into s, so the text behind s must outlive it.
U16View trimNames(U16View s) {
    size_t a = 0;
    while (a < s.size() && isTrimUnit(s[a]))
        ++a;
    size_t e = s.size();
    while (e > a && isTrimUnit(s[e - 1]))
        --e;
    return s.substr(a, e - a);
}

U16 dropInvisibleAndBox(U16View s) {
    U16 out;
    out.reserve(s.size());
    // Testing single units is enough, since the characters dropped here all lie below the
    // surrogate pairs' range of scalars.
    for (char16_t u : s)
        if (!isInvisible(u) && !isBox(u)) out.push_back(u);
    return out;
}

U16 clean16(U16View name) {
    U16 t = LangWords::toCode(name);
    bool dirty = false;
    // Looks for anything the slow road would change inside the text: a mark, a box glyph, a
    // control space or two spaces in a row. Spaces at the ends are left to the trim below.
    for (size_t i = 0; i < t.size() && !dirty; ++i) {
        const char16_t u = t[i];
        if (isInvisible(u) || isBox(u) || (u >= 0x09 && u <= 0x0D) ||
            (u == u' ' && i + 1 < t.size() && t[i + 1] == u' '))
            dirty = true;
    }
    if (!dirty) {
        const U16View v = trimNames(t);
        if (v.size() == t.size()) return t; // already clean: handed on, not copied
        return U16(v);
    }
    // Dropping comes before collapsing, because a removed glyph can leave two spaces together: "A
    // │ B" becomes "A  B" and then "A B".
    return collapseWS16(dropInvisibleAndBox(t));
}

// Steps by whole scalars so that a surrogate pair is judged as one letter. An empty word gives
// true, so callers check the length as well.
bool allUppercase(U16View w) {
    for (size_t i = 0; i < w.size();) {
        size_t width = 1;
        if (!hasUppercaseProperty(scalarAt(w, i, &width))) return false;
        i += width;
    }
    return true;
}

std::vector<U16View> spaceWords(U16View s) {
    std::vector<U16View> out;
    size_t start = 0;
    // Runs one step past the end so that the last word is flushed too; runs of spaces yield no
    // empty words.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == u' ') {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Two-letter codes that langCode accepts. It asks langAlias first, so AT, CH, UK, GB and US never
// come back as themselves.
const std::unordered_set<std::u16string>& langOK() {
    static const std::unordered_set<std::u16string> set{
        u"TR", u"DE", u"AT", u"CH", u"EN", u"UK", u"GB", u"US", u"FR", u"IT", u"ES",
        u"PT", u"NL", u"BE", u"PL", u"RO", u"HU", u"BG", u"GR", u"EL", u"RU", u"UA",
        u"SR", u"HR", u"BA", u"MK", u"SQ", u"AL", u"SK", u"CZ", u"SI", u"DK", u"SE",
        u"NO", u"FI", u"AR", u"FA", u"AZ", u"KU", u"IN", u"PK", u"EX", u"YU"};
    return set;
}

const std::unordered_map<std::u16string, std::u16string>& langAlias() {
    static const std::unordered_map<std::u16string, std::u16string> map{
        {u"AT", u"DE"},  {u"CH", u"DE"},  {u"UK", u"EN"},  {u"GB", u"EN"},  {u"US", u"EN"},
        {u"GER", u"DE"}, {u"RUS", u"RU"}, {u"NBA", u"EN"}, {u"NFL", u"EN"}, {u"NHL", u"EN"},
        {u"MLB", u"EN"}, {u"UFC", u"EN"}, {u"ENG", u"EN"}, {u"TUR", u"TR"}, {u"FRA", u"FR"},
        {u"ITA", u"IT"}, {u"ESP", u"ES"}, {u"NED", u"NL"}, {u"POR", u"PT"}};
    return map;
}

bool isAsciiAlnum(char16_t u) {
    return isAsciiLetter(u) || (u >= '0' && u <= '9');
}

} // namespace

// Turns each run of ASCII white space into one space, then trims with the wider set of trimNames.
// A no-break space therefore stays inside the text but goes at either end.
std::u16string collapseWS16(std::u16string_view text) {
    U16 out;
    out.reserve(text.size());
    bool inRun = false;
    for (char16_t u : text) {
        if (isAsciiWs(u)) {
            if (!inRun) out.push_back(u' ');
            inRun = true;
        } else {
            out.push_back(u);
            inRun = false;
        }
    }
    const U16View t = trimNames(out);
    if (t.size() == out.size()) return out; // nothing to trim: no second copy
    return U16(t);
}

std::string collapseWS(std::string_view text) {
    return u8(collapseWS16(u16(text)));
}

std::string clean(std::string_view name) {
    return u8(clean16(u16(name)));
}

// Rewrites a leading code set off by a bar glyph as "CODE | rest": text scanned as "┃TR┃ Spor" has
// head "TR" and tail "Spor" and is joined as "TR | Spor". At the first condition that does not
// hold, the whole title gets the plain cleaning instead, including any leading bar already stepped
// over.
std::string cleanGroup(std::string_view title) {
    const U16 t = LangWords::toCode(U16View(u16(title)));
    const U16View u(t);
    const size_t n = u.size();
    auto fallBack = [&] { return u8(clean16(t)); };
    size_t a = 0;
    while (a < n && u[a] == u' ')
        ++a;
    if (a == n) return fallBack();
    if (isBarGlyph(u[a])) ++a;
    const size_t start = a;
    if (start == n) return fallBack();
    size_t i = start;
    // The head may hold letters and spaces only and is at most 28 units long, so a bar further
    // into the title is not taken for the end of a code.
    while (i < n && i < start + 28) {
        const char16_t x = u[i];
        if (x != u' ' && !isLetterUnit(x)) break;
        ++i;
    }
    // Must come before the next test, which reads u[i].
    if (i == n) return fallBack();
    if (i == start || !isBarGlyph(u[i])) return fallBack();
    // A doubled bar is not read as the end of a code.
    if (i + 1 < n && isBarGlyph(u[i + 1])) return fallBack();
    const U16View head = trimNames(u.substr(start, i - start));
    const auto words = spaceWords(head);
    if (words.size() != 1 && words.size() != 2) return fallBack();
    const U16View last = words.back();
    // The last word has to be two to four units of capitals or a word LangWords knows. A word
    // before it must be two or three capitals, so "EX YU" passes and "My TR" does not.
    const bool codeLike = last.size() >= 2 && last.size() <= 4 && allUppercase(last);
    if (!codeLike && !LangWords::codeOfWord(last)) return fallBack();
    if (words.size() == 2) {
        const U16View firstWord = words.front();
        if (firstWord.size() < 2 || firstWord.size() > 3 || !allUppercase(firstWord)) return fallBack();
    }
    const U16View tail = trimNames(u.substr(i + 1));
    if (tail.empty()) return fallBack();
    return u8(clean16(U16(head) + u" | " + U16(tail)));
}

// The positions index the scalars kept here, not the units or bytes of the name, because skipped
// marks shift them. first and last are set together, so a caller that has checked first may read
// last.
Cut cut(std::string_view name) {
    Cut c;
    const U16 units = u16(name);
    for (size_t i = 0; i < units.size();) {
        size_t w = 1;
        const char32_t s = scalarAt(units, i, &w);
        i += w;
        if (isInvisible(s) || s == 0xFE0F) continue;
        if (cpIsLetterOrDigit(s)) {
            if (!c.first) c.first = c.scalars.size();
            c.last = c.scalars.size();
        }
        c.scalars.push_back(s);
    }
    return c;
}

size_t ornaments(const std::vector<char32_t>& scalars, size_t from, size_t to) {
    size_t count = 0;
    for (size_t i = from; i < to && i < scalars.size(); ++i) {
        const char32_t s = scalars[i];
        if (s != 0x20 && s != 0xA0 && !(s >= 0x09 && s <= 0x0D)) ++count;
    }
    return count;
}

namespace {

bool isOrnamentByte(char b) {
    return b != ' ' && !(b >= 0x09 && b <= 0x0D);
}

// isInfoName for ASCII names, without decoding: no invisible marks or box glyphs are
// possible, and the letters and digits are [A-Za-z0-9].
bool isInfoNameAscii(std::string_view name) {
    auto isAlnum = [](char b) { return (b >= '0' && b <= '9') || isAsciiLetter(static_cast<char16_t>(b)); };
    size_t first = 0;
    while (first < name.size() && !isAlnum(name[first]))
        ++first;
    // With no letter or digit at all, "---" is a heading while a blank or empty name is not.
    if (first == name.size()) {
        for (char b : name)
            if (isOrnamentByte(b)) return true;
        return false;
    }
    // Cannot run below zero, since the scan above has found a letter or digit.
    size_t last = name.size() - 1;
    while (!isAlnum(name[last]))
        --last;
    auto count = [&](size_t from, size_t to) {
        size_t n = 0;
        for (size_t i = from; i < to; ++i)
            n += isOrnamentByte(name[i]) ? 1 : 0;
        return n;
    };
    // "### SPORT ###" has three ornaments on each side and passes; "## SPORT ###" has two in front
    // and does not.
    return count(0, first) >= 3 && count(last + 1, name.size()) >= 3;
}

// The scalar at i of well-formed UTF-8, advancing i; false at an ill-formed sequence.
bool decodeStrict(std::string_view text, size_t& i, char32_t& out) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    }
    size_t need;
    // Bounds for the first continuation byte. They are narrowed after E0 and F0 to refuse overlong
    // forms, after ED to refuse surrogates, and after F4 to stay within U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        out = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        out = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        out = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    // The last byte sits at i + need, so a sequence cut off by the end of the text is refused
    // before it is read.
    if (i + need >= text.size()) return false;
    for (size_t k = 1; k <= need; ++k) {
        const unsigned char b = at(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
        // Each continuation byte adds six bits: C3 BC starts as 3 and becomes 3 * 64 + 60 = 0xFC,
        // "ü".
        out = (out << 6) | (b & 0x3F);
    }
    i += need + 1;
    return true;
}

// isInfoName over well-formed UTF-8 in one pass, without building the cut; nullopt when
// the text is ill-formed and must take the general road.
std::optional<bool> isInfoNameWellFormed(std::string_view name) {
    // lead freezes the ornament count at the first letter or digit, and sinceLast restarts at each
    // one, so it ends as the count behind the last. "★★★ TR ★★★" ends with lead 3 and sinceLast 3.
    size_t boxes = 0, total = 0, lead = 0, sinceLast = 0;
    bool any = false;
    for (size_t i = 0; i < name.size();) {
        char32_t s = 0;
        if (!decodeStrict(name, i, s)) return std::nullopt;
        if (isInvisible(s) || s == 0xFE0F) continue;
        if (s >= 0x2500 && s <= 0x259F) ++boxes;
        if (cpIsLetterOrDigit(s)) {
            if (!any) lead = total;
            any = true;
            sinceLast = 0;
            continue;
        }
        if (s != 0x20 && s != 0xA0 && !(s >= 0x09 && s <= 0x0D)) {
            ++total;
            ++sinceLast;
        }
    }
    // Three box glyphs decide wherever they stand, so "██ TR █" is a heading despite having just
    // two ornaments in front. The general road tests in the same order.
    if (boxes >= 3) return true;
    if (!any) return total >= 1;
    return lead >= 3 && sinceLast >= 3;
}

} // namespace

bool isInfoName(std::string_view name) {
    if (text::isAscii(name)) return isInfoNameAscii(name);
    if (auto answer = isInfoNameWellFormed(name)) return *answer;
    const Cut c = cut(name);
    const auto& s = c.scalars;
    size_t boxes = 0;
    for (char32_t x : s)
        if (x >= 0x2500 && x <= 0x259F) ++boxes;
    if (boxes >= 3) return true;
    if (!c.first) return ornaments(s, 0, s.size()) >= 1;
    return ornaments(s, 0, *c.first) >= 3 && ornaments(s, *c.last + 1, s.size()) >= 3;
}

std::string separatorLabel(std::string_view name) {
    // Keeping the span from the first to the last letter or digit strips the ornaments around it:
    // "### SPORT ###" gives "SPORT".
    const Cut c = cut(name);
    if (!c.first) return "—";
    std::string mid;
    for (size_t i = *c.first; i <= *c.last; ++i)
        text::appendUtf8(mid, c.scalars[i]);
    const U16 r = collapseWS16(trimNames(dropInvisibleAndBox(u16(mid))));
    return r.empty() ? std::string("—") : u8(r);
}

std::optional<std::string> langCode(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const U16 u = clean16(u16(*text));
    size_t i = 0;
    while (i < u.size() && isAsciiWs(u[i]))
        ++i;
    size_t c = 0;
    while (c < 3 && i + c < u.size() && isAsciiLetter(u[i + c]))
        ++c;
    if (c < 2) return std::nullopt;
    // A letter or digit right behind means the letters begin a longer word: "SPORT" stops at "SPO"
    // with "R" following and has no code.
    if (i + c < u.size() && isAsciiAlnum(u[i + c])) return std::nullopt;
    const U16 code = upper16(u.substr(i, c));
    const auto& alias = langAlias();
    // Aliases come first, so "GER" gives "DE". Three letters without an alias, such as "ARB", give
    // nothing, because the test below takes two-letter codes only.
    if (auto it = alias.find(code); it != alias.end()) return u8(it->second);
    if (code.size() == 2 && langOK().count(code)) return u8(code);
    return std::nullopt;
}

bool isTranscode(std::string_view name) {
    const std::string up = upper(name);
    for (std::string_view mark : {"HEVC", "H265", "H.265", "4K", "UHD", "2160"})
        if (up.find(mark) != std::string::npos) return true;
    return false;
}

} // namespace ondrel::ChannelNaming
