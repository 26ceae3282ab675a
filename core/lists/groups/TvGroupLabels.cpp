/*
 * Splits titles into a short code and the text after it, and decides when such codes are too rare
 * to show. parsePrefix reads a code straight from the title's own characters, with a cheap look
 * ahead before the real parse. The function named of takes another path: it asks GroupDecor for a
 * split, then for a hint, and shares only the strong separators with parsePrefix. sectionBadges
 * runs last, over finished labels, and sets hideCode, which display then obeys. Parsing works on
 * UTF-16 units, while labels carry UTF-8.
 */
#include "core/lists/groups/TvGroupLabels.h"

#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupData.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupDecorRules.h"
#include "core/lists/groups/GroupText.h"
#include "core/lists/groups/Rx.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ondrel::TvGroupLabels {
namespace {

using namespace GroupText;

// Group 1 is the code and group 2 the rest: "[UK] News" gives "UK" and "News". The opening and
// closing marks need not match, and the separators after them are optional.
const Rx& wrapped() {
    static const Rx rx("^[\\[(|]\\s*(\\p{Lu}{2,4}(?:-\\p{Lu}{2,3})?)\\s*[\\])|]\\s*[➾⇛⇒⇨➔➜→▸▶►»›•·➤➡:|/"
                       "\\-–—―：｜／]*\\s*(.*)$");
    return rx;
}

// ASCII is answered without the Unicode table. A surrogate is half a character and has no letter
// type of its own, so it never counts.
bool isLuUnit(char16_t u) {
    if (u < 0x80) return isAsciiUpper(u);
    return !isSurrogate(u) && u_charType(u) == U_UPPERCASE_LETTER;
}

// Length of the code at the start, or 0 with fewer than two capitals. A hyphen joins a second part
// only when two or more capitals follow: "US-NY" gives 5, "UK-1" gives 2. Counting stops at four,
// so "NEWSX" gives 4 and it is the caller that turns it down, finding no separator next.
size_t codeLen(U16View u) {
    size_t j = 0;
    while (j < u.size() && j < 4 && isLuUnit(u[j]))
        ++j;
    if (j < 2) return 0;
    if (j == u.size() || u[j] != u'-' || j + 1 >= u.size()) return j;
    size_t k = 0;
    while (j + 1 + k < u.size() && k < 3 && isLuUnit(u[j + 1 + k]))
        ++k;
    return k >= 2 ? j + 1 + k : j;
}

// A filter only: true means a parse is worth trying. A separator after the first 24 units is not
// seen, so such a title has no prefix.
bool sepNear(U16View u) {
    const size_t n = std::min<size_t>(u.size(), 24);
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = u[i];
        if (x == u'(' || x == u'-' || x == u'/' || x == u':' || x == u'[' || x == u'|') return true;
        if (x >= 0x80 && (isStrong(x) || isWeak(x))) return true;
    }
    return false;
}

bool isOtherSymbolUnit(char16_t u) {
    return u >= 0x80 && !isSurrogate(u) && u_charType(u) == U_OTHER_SYMBOL;
}

// Number of user-perceived characters of a text.
size_t graphemeCount(U16View s) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return s.size();
    // Passing false first makes the string borrow the view's memory instead of copying it, so the
    // view must outlive the iteration.
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(s.data()),
                                  static_cast<int32_t>(s.size()));
    it->setText(text);
    size_t n = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE)
        ++n;
    return n;
}

// Drops the first n user-perceived characters.
U16View dropGraphemes(U16View s, size_t n) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return s.substr(std::min(n, s.size()));
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(s.data()),
                                  static_cast<int32_t>(s.size()));
    it->setText(text);
    int32_t pos = it->first();
    for (size_t k = 0; k < n; ++k) {
        const int32_t next = it->next();
        // Fewer than n characters leave an empty view, not an error.
        if (next == icu::BreakIterator::DONE) return {};
        pos = next;
    }
    return s.substr(static_cast<size_t>(pos));
}

bool isAppleWhiteOrNewline(char16_t u) {
    // White_Space: the platform's white-space-and-newline set.
    return !isSurrogate(u) && u_isUWhiteSpace(u);
}

} // namespace

bool isStrong(char16_t u) {
    static const UnitSet set(u"➾⇛⇒⇨➔➜→▸▶►»›•·➤➡");
    return set.has(u);
}

bool isWeak(char16_t u) {
    static const UnitSet set(u":|/-–—―：｜／");
    return set.has(u);
}

std::optional<std::pair<std::u16string, std::u16string>> parsePrefix(std::u16string_view title) {
    // Most titles have no separator near the start: answered before copying. A no-break space
    // is white and no separator, so the look ahead matches the one on the copy below.
    {
        // Leading spaces, symbols and surrogate halves are passed over, so an emoji or flag before
        // the code does not hide it.
        size_t a = 0;
        while (a < title.size() &&
               (isWhiteUnit(title[a]) || isSurrogate(title[a]) || isOtherSymbolUnit(title[a])))
            ++a;
        if (a == title.size() || !sepNear(title.substr(a))) return std::nullopt;
    }
    U16 s(title);
    for (auto& u : s)
        if (u == u'\u00A0') u = u' ';
    size_t a = 0;
    while (a < s.size() && (isWhiteUnit(s[a]) || isSurrogate(s[a]) || isOtherSymbolUnit(s[a])))
        ++a;
    const U16View u = U16View(s).substr(a);
    const size_t m = u.size();
    if (m == 0 || !sepNear(u)) return std::nullopt;
    U16 code;
    U16 rest;
    std::optional<Rx::M> w;
    // A bracket that does not fit the pattern falls to the other branch, where codeLen gives 0 for
    // it and the title is refused.
    if ((u[0] == u'(' || u[0] == u'[' || u[0] == u'|') && (w = wrapped().first(u))) {
        code = w->group(1);
        rest = w->group(2);
    } else {
        const size_t len = codeLen(u);
        if (len == 0) return std::nullopt;
        size_t i = len;
        while (i < m && isWhiteUnit(u[i]))
            ++i;
        if (i == m || len == m) return std::nullopt;
        bool strong = false;
        size_t b = i;
        while (b < m && (isStrong(u[b]) || isWeak(u[b]))) {
            strong = strong || isStrong(u[b]);
            ++b;
        }
        if (b == i) return std::nullopt;
        size_t t = b;
        while (t < m && isWhiteUnit(u[t]))
            ++t;
        // A weak separator needs white space on at least one side, while a strong one stands
        // alone: "UK: News" and "UK►News" are split, "UK:News" is not.
        if (!(len < i || strong || b < t)) return std::nullopt;
        code = U16(u.substr(0, len));
        rest = U16(u.substr(t));
    }
    const U16View r = trim16(rest);
    // A rest that is empty, has no letter or digit, or merely repeats the code, as in "UK: uk",
    // gives no prefix.
    if (r.empty() || !hasLetterOrDigit(r) || equalsIgnoringCase(r, code)) return std::nullopt;
    return std::make_pair(code, ChannelNaming::collapseWS16(r));
}

std::optional<std::pair<std::string, std::string>> parsePrefix(std::string_view title) {
    auto p = parsePrefix(U16View(u16(title)));
    if (!p) return std::nullopt;
    return std::make_pair(u8(p->first), u8(p->second));
}

bool Lbl::isRegion() const {
    return code && RegionCodes::codes().count(u16(*code)) > 0;
}
// Any code that is neither a known region nor on a category label counts as a country.
bool Lbl::isCountry() const {
    return code && !isRegion() && !category;
}

// The gap is not part of the count: "UK" with "News" gives a length of 2. A text equal to the code
// is shown once, as the code.
std::pair<std::string, size_t> Lbl::display() const {
    if (!code || hideCode) return {text, 0};
    const U16 c = u16(*code);
    if (equalsIgnoringCase(u16(text), c)) return {*code, c.size()};
    return {*code + std::string(GAP) + text, c.size()};
}

Lbl of(std::string_view raw, bool plain) {
    if (plain) return Lbl{std::nullopt, std::string(raw), false, false};
    const U16 r = u16(raw);
    const U16 s = GroupDecor::strip(U16View(r));
    // Two to four capitals could pass for a code, but when the raw title ends in a strong
    // separator it is a heading, so it is kept whole and without a code.
    if (s.size() >= 2 && s.size() <= 4) {
        bool upperOnly = true;
        for (char16_t u : s)
            if (isSurrogate(u) || !hasUppercaseProperty(u)) upperOnly = false;
        if (upperOnly) {
            size_t a = 0, e = r.size();
            while (a < e && isAppleWhiteOrNewline(r[a]))
                ++a;
            while (e > a && isAppleWhiteOrNewline(r[e - 1]))
                --e;
            if (e > a && isStrong(r[e - 1])) return Lbl{std::nullopt, std::string(raw), false, false};
        }
    }
    const GroupDecor::Split d = GroupDecor::split(raw);
    // A code found by the split wins, and the hint is consulted only without one.
    if (d.code) return Lbl{u8(upper16(u16(*d.code))), d.text, d.category, false};
    const auto h = GroupDecor::hintOf(u8(s));
    if (!h) return Lbl{std::nullopt, d.text, false, false};
    if (GroupDecor::rules::multiStart().found(s)) return Lbl{std::nullopt, d.text, false, false};
    const U16 H = upper16(u16(*h));
    const U16 text = u16(d.text);
    const U16 prefix = lower16(H) + u" ";
    U16 out = text;
    // The text loses a leading copy of the code so it is not shown twice: with hint "UK", "UK
    // News" drops 2 + 1 characters and leaves "News". If nothing would remain, the text stays as
    // it was.
    if (lower16(text).rfind(prefix, 0) == 0) {
        const U16View rem = trim16(dropGraphemes(text, graphemeCount(H) + 1));
        if (!isBlank(rem)) out = U16(rem);
    }
    return Lbl{u8(H), u8(out), false, false};
}

// Only entries accepted by isGroup are counted or hidden. The code itself stays in the label, so
// isRegion and isCountry still answer after hiding.
std::vector<Lbl> sectionBadges(const std::vector<Lbl>& labels, const std::function<bool(size_t)>& isGroup) {
    long k = 0, j = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!isGroup(i)) continue;
        ++k;
        if (labels[i].code) ++j;
    }
    if (labels.empty() || j == 0) return labels;
    // Rounds the percentage up: 20 groups need (300 + 99) / 100 = 3 codes, 10 groups need 2.
    long least = (badgePercent * k + 99) / 100;
    if (least < badgeMin) least = badgeMin;
    if (j >= least) return labels;
    std::vector<Lbl> out = labels;
    for (size_t i = 0; i < out.size(); ++i)
        if (isGroup(i) && out[i].code) out[i].hideCode = true;
    return out;
}

} // namespace ondrel::TvGroupLabels
