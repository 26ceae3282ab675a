/*
 * Reduces channel names to keys under which variants of one channel meet. A key joins a region,
 * read from a short name prefix or else from the group, with a root name. The root is made by
 * preparing and normalizing the text, cutting the prefix, spelling out plus signs, removing
 * quality and VIP tags, and splitting the rest into words. The steps work on UTF-16 units and
 * expect lower-case text by the time tags are sought. The region has a shortcut for names with an
 * ASCII head, which must give the same answer as the full route.
 */
#include "core/lists/naming/ChannelVariant.h"

#include "core/lists/naming/SearchNorm.h"
#include "core/text/Utf.h"

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ondrel::ChannelVariant {

namespace {

using Units = std::u16string;

constexpr char16_t kArrow = u'\u27BE';

bool isAz09(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Upper-case ASCII and accented Latin letters are not word units, so text has to be folded before
// it is split. The first range also takes in the modifier letters from U+1D2C on, which is why
// callers that look for a real name test isModifier as well.
bool isWordUnit(char16_t c, bool keepMask) {
    return isAz09(c) || (c >= 0x0370 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0xD7AF) ||
           (keepMask && c == u'*');
}

bool isAsciiWord(char16_t c) {
    return isAz09(c) || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isModifier(char16_t c) {
    return (c >= 0x02B0 && c <= 0x02B8) || (c >= 0x1D2C && c <= 0x1D7F) || (c >= 0x2070 && c <= 0x209F) ||
           c == 0x2C7D;
}

// Works like a regex word boundary for ASCII: true when exactly one of the two neighbours is a
// word unit. Both ends of the text count as non-word, and p may equal the size.
bool boundary(const Units& u, size_t p) {
    const bool before = p > 0 && p - 1 < u.size() && isAsciiWord(u[p - 1]);
    const bool at = p < u.size() && isAsciiWord(u[p]);
    return before != at;
}

// The check of p against the size comes first, because the subtraction after it would wrap around.
bool startsWith(const Units& u, size_t p, std::u16string_view s) {
    return p <= u.size() && u.size() - p >= s.size() && std::u16string_view(u).substr(p, s.size()) == s;
}

const std::vector<Units>& qualityTags() {
    static const std::vector<Units> tags = [] {
        std::vector<Units> t;
        for (const char16_t* n : {u"480", u"576", u"720", u"1080", u"1440", u"2160", u"4320"}) {
            t.emplace_back(n);
            t.emplace_back(Units(n) + u"p");
            t.emplace_back(Units(n) + u"i");
        }
        for (const char16_t* w :
             {u"uhd", u"fhd", u"fhdx", u"hd", u"sd", u"4k", u"8k", u"2k", u"hevc", u"h265", u"h264", u"h.264",
              u"raw", u"hq", u"lq", u"backup", u"yedek", u"feed"})
            t.emplace_back(w);
        return t;
    }();
    return tags;
}

// The tags by their first unit (all ASCII), in table order within each, so the first match
// found is the one the whole table would give.
const std::array<std::vector<const Units*>, 128>& tagsByFirst() {
    static const std::array<std::vector<const Units*>, 128> buckets = [] {
        std::array<std::vector<const Units*>, 128> b;
        // Indexing by the first unit relies on each tag starting with an ASCII character; another
        // one would fall outside the 128 buckets.
        for (const Units& tag : qualityTags())
            b[tag[0]].push_back(&tag);
        return b;
    }();
    return buckets;
}

// The first units of the tags: u f h s r l b y and the digits 1 2 4 5 7 8.
bool isQualityStart(char16_t c) {
    return c < 128 && !tagsByFirst()[c].empty();
}

bool isSplitQuality(const Units& w) {
    return w == u"hd" || w == u"fhd" || w == u"uhd" || w == u"sd";
}

const std::unordered_map<Units, Units>& numberWords() {
    // "funf" is written without its umlaut, so the table expects words with accents already
    // folded. A lone "i" has no entry and stays a letter.
    static const std::unordered_map<Units, Units> table = {
        {u"eins", u"1"},  {u"zwei", u"2"},   {u"drei", u"3"},  {u"vier", u"4"}, {u"funf", u"5"},
        {u"sechs", u"6"}, {u"sieben", u"7"}, {u"acht", u"8"},  {u"neun", u"9"}, {u"zehn", u"10"},
        {u"one", u"1"},   {u"two", u"2"},    {u"three", u"3"}, {u"four", u"4"}, {u"five", u"5"},
        {u"six", u"6"},   {u"seven", u"7"},  {u"eight", u"8"}, {u"nine", u"9"}, {u"ten", u"10"},
        {u"ii", u"2"},    {u"iii", u"3"},    {u"iv", u"4"},
    };
    return table;
}

// Number words are 2 to 6 letters long: other words skip the table.
bool isNumberWordSize(const Units& w) {
    return w.size() >= 2 && w.size() <= 6 && !isDigit(w[0]);
}

constexpr std::u16string_view kVip = u"vip";
constexpr std::u16string_view kSuperVip = u"\u2C7D\u1D35\u1D3E";

// Steps over "-vip" or " vip" after a country code, as in "de-vip: name", and returns p unchanged
// when there is none. The unit after it must not be a letter or digit, so "de viper" is not cut.
size_t vipInfixEnd(const Units& u, size_t p) {
    if (p < u.size() && (u[p] == u'-' || u[p] == u' ') && startsWith(u, p + 1, kVip) &&
        (p + 4 == u.size() || (p + 4 < u.size() && !isAz09(u[p + 4]))))
        return p + 4;
    return p;
}

size_t leadingRun(const Units& u) {
    size_t r = 0;
    while (r < u.size() && isAz09(u[r]))
        ++r;
    return r;
}

size_t skipSpaces(const Units& u, size_t p) {
    while (p < u.size() && u[p] == u' ')
        ++p;
    return p;
}

Units stripPrefix(const Units& u) {
    const size_t r = leadingRun(u);
    // Only a run of 2 to 6 units can be a prefix. "de: rtl" becomes "rtl", while a longer first
    // word stays even before a colon.
    if (r < 2 || r > 6) return u;
    size_t p = skipSpaces(u, vipInfixEnd(u, r));
    if (p < u.size() && (u[p] == u':' || u[p] == u'>' || u[p] == kArrow)) {
        while (p < u.size() && (u[p] == u':' || u[p] == u'>' || u[p] == kArrow))
            ++p;
        return u.substr(skipSpaces(u, p));
    }
    // A dash counts only with a blank after it: "de - rtl" loses its prefix, "sat-1" does not.
    if (p + 1 < u.size() && u[p] == u'-' && u[p + 1] == u' ') return u.substr(skipSpaces(u, p + 1));
    return u;
}

Units plusToWord(const Units& u) {
    // A plus sign is no word unit and would vanish in splitWords, so "canal+" and "canal" would
    // share a root. As a word of its own it keeps them apart.
    if (u.find(u'+') == Units::npos) return u;
    Units out;
    for (char16_t c : u) {
        if (c == u'+') {
            out += u" plus ";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

size_t qualityAt(const Units& u, size_t p) {
    if (p >= u.size() || !isQualityStart(u[p]) || !boundary(u, p)) return 0;
    // The boundary after the tag makes the table order harmless: at "1080p" the entry "1080" fails
    // because a "p" follows, and "1080p" is found next. It also keeps "hd" from matching inside
    // "hdtv".
    for (const Units* tag : tagsByFirst()[u[p]])
        if (startsWith(u, p, *tag) && boundary(u, p + tag->size())) return tag->size();
    return 0;
}

size_t vipWordAt(const Units& u, size_t p) {
    if (startsWith(u, p, kVip)) return boundary(u, p) && boundary(u, p + 3) ? 3 : 0;
    if (startsWith(u, p, kSuperVip)) {
        // The raised letters are not ASCII word units, so boundary cannot judge them and the
        // neighbours are tested directly.
        if (p > 0 && isWordUnit(u[p - 1], false)) return 0;
        return p + 3 == u.size() || !isWordUnit(u[p + 3], false) ? 3 : 0;
    }
    return 0;
}

bool vipBracketed(const Units& u, size_t p, size_t len) {
    size_t b = p;
    while (b > 0 && u[b - 1] == u' ')
        --b;
    // The bracket must open directly before the word, blanks aside, and be closed by its own kind:
    // "[ vip ]" counts, "[vip)" does not.
    if (b == 0) return false;
    const char16_t open = u[b - 1];
    const size_t a = skipSpaces(u, p + len);
    if (a >= u.size()) return false;
    return (open == u'[' && u[a] == u']') || (open == u'(' && u[a] == u')');
}

bool vipInCountryPrefix(const Units& u, size_t p, size_t len) {
    // A position from 3 to 7 means a run of 2 to 6 units and one separator, the same run length
    // stripPrefix accepts. In "de vip| rtl" the word starts at 3. The bar is accepted here
    // although stripPrefix does not cut at it.
    if (p < 3 || p > 7) return false;
    if (u[p - 1] != u'-' && u[p - 1] != u' ') return false;
    for (size_t i = 0; i + 1 < p; ++i)
        if (!isAz09(u[i])) return false;
    const size_t a = skipSpaces(u, p + len);
    return a < u.size() && (u[a] == u':' || u[a] == u'>' || u[a] == u'|' || u[a] == kArrow);
}

// Modifier letters do not count as a name, so raised decoration in front of a VIP word is not
// mistaken for one.
bool hasNameBefore(const Units& u, size_t p) {
    for (size_t i = 0; i < p; ++i)
        if (isWordUnit(u[i], false) && !isModifier(u[i])) return true;
    return false;
}

bool onlyTagsFrom(const Units& u, size_t p) {
    while (p < u.size()) {
        // Tags are tried before single units, because their letters would otherwise count as a
        // name and end the search.
        if (size_t h = qualityAt(u, p)) {
            p += h;
        } else if (size_t v = vipWordAt(u, p)) {
            p += v;
        } else if (isModifier(u[p])) {
            ++p;
        } else if (isWordUnit(u[p], false)) {
            return false;
        } else {
            ++p;
        }
    }
    return true;
}

Units removeTags(const Units& u) {
    Units g;
    g.reserve(u.size());
    size_t p = 0;
    while (p < u.size()) {
        size_t h = qualityAt(u, p);
        if (h == 0 && (u[p] == u'v' || u[p] == 0x2C7D)) {
            h = vipWordAt(u, p);
            // A VIP word goes only when it is in brackets, belongs to a country prefix, or follows
            // a name with nothing but tags after it. So "rtl vip hd" loses it, while "vip kino"
            // and "rtl vip kino" keep it.
            if (h > 0 && !vipBracketed(u, p, h) && !vipInCountryPrefix(u, p, h) &&
                !(hasNameBefore(u, p) && onlyTagsFrom(u, p + h)))
                h = 0;
        }
        if (h > 0) {
            // A blank takes the tag's place so that the text on both sides does not grow together.
            // Boundaries are read from u, not from g, so earlier removals do not affect later
            // checks.
            g.push_back(u' ');
            p += h;
        } else {
            g.push_back(u[p]);
            ++p;
        }
    }
    return g;
}

struct Words {
    std::vector<Units> words;
    // True when the last word began exactly where the one before it ended, which happens only when
    // letters and digits are split.
    bool lastSplitOff = false;
};

Words splitWords(const Units& g, bool harfRakam, bool keepMask) {
    Words out;
    size_t p = 0;
    size_t previousEnd = Units::npos;
    while (p < g.size()) {
        if (!isWordUnit(g[p], keepMask)) {
            ++p;
            continue;
        }
        const size_t start = p;
        const bool digitWord = isDigit(g[p]);
        ++p;
        // With harfRakam a word ends where digits meet other units: "rtl2" gives "rtl" and "2",
        // otherwise it stays one word. A star counts as a non-digit, so "r*l2" splits into "r*l"
        // and "2".
        while (p < g.size() && isWordUnit(g[p], keepMask) && (!harfRakam || isDigit(g[p]) == digitWord))
            ++p;
        out.lastSplitOff = start == previousEnd;
        out.words.push_back(g.substr(start, p - start));
        previousEnd = p;
    }
    return out;
}

Units joined(const std::vector<Units>& words) {
    size_t total = 0;
    for (const Units& w : words)
        total += w.size() + 1;
    Units out;
    out.reserve(total);
    for (const Units& w : words) {
        if (!out.empty()) out.push_back(u' ');
        out += w;
    }
    return out;
}

bool removedUnit(char16_t c) {
    return c == 0x200C || c == 0x200D || c == 0x180E || c == 0x00AD || (c >= 0x2060 && c <= 0x2064) ||
           c == 0xFEFF;
}

// These units become blanks and so separate words, while those of removedUnit vanish and leave the
// text around them joined. The zero width space U+200B belongs here, the zero width joiner U+200D
// to the other group.
bool spaceUnit(char16_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202F) ||
           c == 0x205F || (c >= 0x2066 && c <= 0x2069) || c == 0x3000 || c == 0x061C;
}

Units prep16(const Units& u) {
    bool any = false;
    for (char16_t c : u)
        if (removedUnit(c) || spaceUnit(c)) {
            any = true;
            break;
        }
    if (!any) return u;
    Units out;
    out.reserve(u.size());
    for (char16_t c : u) {
        if (removedUnit(c)) continue;
        out.push_back(spaceUnit(c) ? u' ' : c);
    }
    return out;
}

Units lowerPosix(const Units& u) {
    bool ascii = true;
    for (char16_t c : u)
        ascii = ascii && c < 0x80;
    if (ascii) { // the common case needs no locale round trip
        Units out = u;
        for (char16_t& c : out)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        return out;
    }
    return text::toUtf16(text::lower(text::toUtf8(u), "en_US_POSIX"));
}

// A 2-4 unit prefix of a-z/0-9 followed (after blanks) by one of the separators.
std::optional<Units> prefixRun(const Units& u, std::u16string_view separators) {
    const size_t r = leadingRun(u);
    // Narrower than the 2 to 6 units of stripPrefix: "sport: name" loses its prefix in the root
    // but yields no region.
    if (r < 2 || r > 4) return std::nullopt;
    const size_t p = skipSpaces(u, vipInfixEnd(u, r));
    if (p < u.size() && separators.find(u[p]) != std::u16string_view::npos) return u.substr(0, r);
    return std::nullopt;
}

bool isAscii(std::string_view s) {
    for (unsigned char b : s)
        if (b >= 0x80) return false;
    return true;
}

// Preparing and lower-casing map each ASCII byte on its own.
char16_t foldAscii(char b) {
    if (b >= 0x09 && b <= 0x0D) return u' ';
    if (b >= 'A' && b <= 'Z') return static_cast<char16_t>(b + 32);
    return static_cast<char16_t>(b);
}

// prefixRun of a name read in place from its ASCII head. Undecided when it would read a
// non-ASCII byte; up to there units and bytes coincide, and later units change none of them.
struct HeadRun {
    // Three outcomes: decided with a run, decided without one, and undecided, in which case the
    // caller must take the full route.
    bool decided = true;
    std::optional<std::string> run;
};

HeadRun asciiPrefixRun(std::string_view s, std::u16string_view separators) {
    const size_t n = s.size();
    bool mixed = false;
    auto at = [&](size_t i) -> char16_t {
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            mixed = true;
            // U+FFFF is no letter, blank or separator, so each scan stops there and the flag tells
            // why.
            return u'\uFFFF';
        }
        return foldAscii(s[i]);
    };
    size_t r = 0;
    while (r < n && isAz09(at(r)))
        ++r;
    // A run cut short by a non-ASCII byte could go on after lower-casing, so it is left undecided.
    // In "de: é" that byte is not reached, and "de" stands.
    if (mixed) return {false, std::nullopt};
    if (r < 2 || r > 4) return {};
    size_t p = r;
    // The same test as vipInfixEnd and to be kept in step with it. The length check must come
    // before the reads, and stopping at the first mismatch avoids setting the flag for bytes that
    // do not matter.
    if (p < n && (at(p) == u'-' || at(p) == u' ') && n - (p + 1) >= 3 && at(p + 1) == u'v' &&
        at(p + 2) == u'i' && at(p + 3) == u'p' && (p + 4 == n || !isAz09(at(p + 4))))
        p += 4;
    while (p < n && at(p) == u' ')
        ++p;
    const bool found = p < n && separators.find(at(p)) != std::u16string_view::npos;
    if (mixed) return {false, std::nullopt};
    if (!found) return {};
    std::string out(s.substr(0, r));
    for (char& c : out)
        c = static_cast<char>(foldAscii(c));
    return {true, std::move(out)};
}

// Lower-casing starts with a-z or 0-9 only from A-Z, a-z, 0-9, U+0130 or U+212A (checked over
// every scalar): a text starting otherwise has no prefix run and need not be lower-cased.
bool mayStartRun(const Units& u) {
    if (u.empty()) return false;
    const char16_t c = u[0];
    // One half of a surrogate pair does not tell the character, so the answer stays yes and the
    // full route decides.
    if (c >= 0xD800 && c <= 0xDFFF) return true;
    if (c < 0x80) return isAz09(c) || (c >= u'A' && c <= u'Z');
    return c == 0x0130 || c == 0x212A;
}

} // namespace

bool needsPrep(std::string_view text) {
    bool ascii = true;
    for (unsigned char b : text) {
        // Tab to carriage return are the only ASCII characters that preparation changes, so other
        // pure ASCII text needs no conversion to find out.
        if (b >= 0x09 && b <= 0x0D) return true;
        ascii = ascii && b < 0x80;
    }
    if (ascii) return false;
    for (char16_t c : text::toUtf16(text))
        if (removedUnit(c) || spaceUnit(c)) return true;
    return false;
}

std::string prep(std::string_view text) {
    const Units u = text::toUtf16(text);
    return text::toUtf8(prep16(u));
}

// Callers that already hold normalized text can use normNameOfNormalized and save the first two
// steps.
std::string normName(std::string_view name, bool harfRakam, bool keepMask) {
    return normNameOfNormalized(SearchNorm::normalize(prep(name)), harfRakam, keepMask);
}

std::string normNameOfNormalized(std::string_view normalized, bool harfRakam, bool keepMask) {
    const Units u = text::toUtf16(normalized);
    // The prefix goes first, taking a VIP word inside it along. Plus signs must be spelled out
    // before the split, which would drop them. So "de: rtl 2 hd" becomes "rtl 2 hd" and ends as
    // "rtl 2".
    const Units g = removeTags(plusToWord(stripPrefix(u)));
    Words split = splitWords(g, harfRakam, keepMask);
    std::vector<Units>& words = split.words;
    // Catches a quality tag glued to a number: in "sport1hd" no boundary precedes "hd", so
    // removeTags leaves it, but the split gives "sport", "1", "hd" and the last word is dropped
    // here.
    if (harfRakam && words.size() >= 2 && split.lastSplitOff && isSplitQuality(words.back()))
        words.pop_back();
    std::vector<Units> kept;
    kept.reserve(words.size());
    // Only words other than "tv" move, so when none is kept the words are still whole.
    for (Units& w : words)
        if (w != u"tv") kept.push_back(std::move(w));
    // A name made of "tv" alone keeps it, so the root does not become empty.
    if (kept.empty()) kept = std::move(words);
    // Number words change only beside another word: "rtl zwei" becomes "rtl 2", while a channel
    // called just "zwei" keeps its name.
    if (kept.size() >= 2) {
        const auto& nums = numberWords();
        for (Units& w : kept)
            if (isNumberWordSize(w))
                if (auto it = nums.find(w); it != nums.end()) w = it->second;
    }
    return text::toUtf8(joined(kept));
}

std::optional<std::string> regionKeyOfName(std::string_view name) {
    // The shortcut's answer is final when decided, even if it found no run; only undecided names
    // are converted and lower-cased.
    if (HeadRun head = asciiPrefixRun(name, u":>"); head.decided) return std::move(head.run);
    const Units n = prep16(text::toUtf16(name));
    if (!mayStartRun(n)) return std::nullopt;
    if (auto run = prefixRun(lowerPosix(n), u":>")) return text::toUtf8(*run);
    return std::nullopt;
}

std::string regionKeyOfGroup(std::string_view group) {
    if (isAscii(group)) { // no arrow in it; only the lower-cased first three units count
        std::string plain(group.substr(0, 3));
        for (char& c : plain)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return plain;
    }
    const Units g = prep16(text::toUtf16(group));
    if (mayStartRun(g))
        if (auto run = prefixRun(lowerPosix(g), std::u16string_view(&kArrow, 1))) return text::toUtf8(*run);
    // Without an arrow prefix the key is the start of the group text as given, not of the prepared
    // text, matching the ASCII branch above. "Germany" gives "ger".
    const Units plain = lowerPosix(text::toUtf16(group));
    if (plain.size() <= 3) return text::toUtf8(plain);
    // Cutting after a high surrogate would leave half a character, so such a group gives an empty
    // key.
    if (plain[2] >= 0xD800 && plain[2] <= 0xDBFF) return "";
    return text::toUtf8(plain.substr(0, 3));
}

std::string regionKey(std::string_view name, const std::optional<std::string>& group) {
    // A prefix in the name outranks the group; with neither, the region is empty.
    if (auto run = regionKeyOfName(name)) return std::move(*run);
    return group ? regionKeyOfGroup(*group) : std::string();
}

std::string fullFold(std::string_view text) {
    // Keeps prefixes, tags and number words, and does not split letters from digits, so it tells
    // apart names that share a root.
    const Units u = text::toUtf16(SearchNorm::normalize(prep(text)));
    return text::toUtf8(joined(splitWords(u, false, false).words));
}

std::string key(std::string_view name, const std::optional<std::string>& group) {
    return regionKey(name, group) + "|" + normName(name, true, false);
}

namespace {

std::vector<std::string> spaceWords(const std::string& joinedWords) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p <= joinedWords.size()) {
        // The last word has no blank after it, so the search result is capped at the size; the
        // next p then lies past the end and stops the loop.
        const size_t q = std::min(joinedWords.find(' ', p), joinedWords.size());
        if (q > p) out.push_back(joinedWords.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

} // namespace

std::vector<std::string> plainWords(std::string_view name) {
    return spaceWords(normName(name, true, false));
}

std::optional<std::vector<std::string>> maskedWords(std::string_view name) {
    if (name.find('*') == std::string_view::npos) return std::nullopt;
    std::vector<std::string> out;
    bool wildcard = false;
    for (const std::string& w : spaceWords(normName(name, true, true))) {
        const size_t a = w.find_first_not_of('*');
        // A word of stars alone says nothing about its letters, so the whole name is refused.
        if (a == std::string::npos) return std::nullopt;
        // Outer stars are taken as decoration and trimmed, so "*rtl*" becomes "rtl" and does not
        // count as a wildcard by itself.
        const std::string t = w.substr(a, w.find_last_not_of('*') - a + 1);
        if (t.find('*') != std::string::npos) {
            const Units u = text::toUtf16(t);
            size_t plain = 0;
            bool digit = false;
            for (char16_t c : u) {
                if (c != u'*') ++plain;
                digit = digit || isDigit(c);
            }
            // At least half of the units must be known: "r**l" passes with 2 of 4, "r***l" fails
            // with 2 of 5.
            if (plain * 2 < u.size() || digit) return std::nullopt;
            wildcard = true;
        }
        out.push_back(t);
    }
    // Without a star left inside some word there is nothing to match loosely.
    if (!wildcard || out.empty()) return std::nullopt;
    return out;
}

// Works on the text as it stands, without normalizing: "canal+ two" becomes "canal plus 2", but
// "Two" stays because the table holds lower-case words. Runs of blanks and tabs shrink to one
// blank, and a single word is not replaced.
std::string numberWords(std::string_view text) {
    Units u;
    for (char16_t c : text::toUtf16(text)) {
        if (c == u'+')
            u += u" plus ";
        else
            u.push_back(c);
    }
    std::vector<Units> words;
    size_t p = 0;
    while (p < u.size()) {
        while (p < u.size() && (u[p] == u' ' || u[p] == u'\t'))
            ++p;
        size_t q = p;
        while (q < u.size() && u[q] != u' ' && u[q] != u'\t')
            ++q;
        if (q > p) words.push_back(u.substr(p, q - p));
        p = q;
    }
    if (words.size() >= 2) {
        const auto& nums = numberWords();
        for (Units& w : words)
            if (auto it = nums.find(w); it != nums.end()) w = it->second;
    }
    return text::toUtf8(joined(words));
}

} // namespace ondrel::ChannelVariant
