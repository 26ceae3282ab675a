/*
 * Recognises a leading code in a title, splits it from the rest, formats both for display and
 * picks the colour of the code. Parsing runs from parsePrefix() to parse16(), which walks
 * user-perceived characters, tries the bracketed form before the bare one and leaves the last
 * checks to finish(). Text is UTF-8 at the public functions and UTF-16 inside, where all offsets
 * are UTF-16 units. The colour functions stand apart from the parsing: prefixColor() relies on
 * contrast(), and that on luminance().
 */
#include "core/lists/groups/GroupPrefix.h"

#include "core/text/Regex.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <vector>

namespace ondrel::GroupPrefix {

namespace {

using U16 = std::u16string;
using U16View = std::u16string_view;

// One user-perceived character as a range of UTF-16 units.
struct Ch {
    size_t begin = 0;
    size_t end = 0;
};

std::vector<Ch> characters(U16View s) {
    std::vector<Ch> out;
    if (s.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without a break iterator each scalar stands alone.
        size_t i = 0;
        while (i < s.size()) {
            const size_t b = i;
            i += (U16_IS_LEAD(s[i]) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) ? 2 : 1;
            out.push_back({b, i});
        }
        return out;
    }
    // Aliases the caller's buffer without copying, so s must stay alive while the iterator runs;
    // the boundaries it reports are offsets into s.
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(s.data()),
                                  static_cast<int32_t>(s.size()));
    it->setText(text);
    int32_t prev = it->first();
    for (int32_t next = it->next(); next != icu::BreakIterator::DONE; next = it->next()) {
        out.push_back({static_cast<size_t>(prev), static_cast<size_t>(next)});
        prev = next;
    }
    return out;
}

// With all set, the first failing scalar decides; without it, the first passing one does. isWS()
// asks for all, so a space carrying a combining mark is not whitespace.
template <typename F>
bool eachScalar(U16View s, const Ch& c, F&& f, bool all) {
    size_t i = c.begin;
    while (i < c.end) {
        UChar32 x = 0;
        U16_NEXT(s.data(), i, c.end, x);
        const bool r = f(static_cast<char32_t>(x));
        if (all && !r) return false;
        if (!all && r) return true;
    }
    return all;
}

// No-break spaces are not whitespace here. parse16() turns U+00A0 into a plain space beforehand,
// so only U+2007 and U+202F still hold text together.
bool isWSScalar(char32_t x) {
    if ((x >= 0x09 && x <= 0x0D) || (x >= 0x1C && x <= 0x1F)) return true;
    if (x == 0x00A0 || x == 0x2007 || x == 0x202F) return false;
    const int8_t t = u_charType(static_cast<UChar32>(x));
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

bool isWS(U16View s, const Ch& c) {
    return eachScalar(s, c, isWSScalar, true);
}

bool isLetterOrDigit(U16View s, const Ch& c) {
    return eachScalar(
        s, c, [](char32_t x) { return text::isLetterOrDigit(x); }, false);
}

// Flags, emoji, arrows and stars in front of a title.
bool isLeadingSymbol(U16View s, const Ch& c) {
    return eachScalar(
        s, c, [](char32_t x) { return x > 0xFFFF || u_charType(static_cast<UChar32>(x)) == U_OTHER_SYMBOL; },
        false);
}

// The single scalar of a character, or 0 when it holds more than one.
char32_t single(U16View s, const Ch& c) {
    size_t i = c.begin;
    UChar32 x = 0;
    U16_NEXT(s.data(), i, c.end, x);
    return i == c.end ? static_cast<char32_t>(x) : 0;
}

// Matches greedily and without a boundary at the end: SPORT News gives SPOR, which parse16() then
// refuses because T is no separator.
const text::Regex& codeRe() {
    static const text::Regex re("^\\p{Lu}{2,4}(?:-\\p{Lu}{2,3})?");
    return re;
}

// The opening and closing marks need not pair up, so |DE| Sport and [FR] Cinema both match.
// Separators after the closing mark are swallowed, and group 2 takes what remains.
const text::Regex& wrappedRe() {
    static const text::Regex re(
        "^[\\[(|]\\s*(\\p{Lu}{2,4}(?:-\\p{Lu}{2,3})?)\\s*[\\])|]\\s*"
        "[\u27BE\u21DB\u21D2\u21E8\u2794\u279C\u2192\u25B8\u25B6\u25BA\u00BB\u203A"
        "\u2022\u00B7\u27A4\u27A1:|/\\-\u2013\u2014\u2015\uFF1A\uFF5C\uFF0F]*\\s*(.*)$");
    return re;
}

U16 collapse(U16View s) {
    U16 out;
    bool prevWS = false;
    for (const Ch& c : characters(s)) {
        if (isWS(s, c)) {
            if (!prevWS) out.push_back(u' ');
            prevWS = true;
        } else {
            out.append(s.substr(c.begin, c.end - c.begin));
            prevWS = false;
        }
    }
    return out;
}

// Refuses a rest that has no letter or digit, or that only repeats the code in whatever case, as
// in DE | de.
std::optional<std::pair<U16, U16>> finish(const U16& code, U16View rest) {
    const std::vector<Ch> cs = characters(rest);
    size_t a = 0;
    size_t b = cs.size();
    while (a < b && isWS(rest, cs[a]))
        ++a;
    while (b > a && isWS(rest, cs[b - 1]))
        --b;
    if (a == b) return std::nullopt;
    const U16View body = rest.substr(cs[a].begin, cs[b - 1].end - cs[a].begin);
    bool any = false;
    for (size_t i = a; i < b && !any; ++i)
        any = isLetterOrDigit(rest, cs[i]);
    if (!any) return std::nullopt;
    if (text::foldCase(text::toUtf8(body)) == text::foldCase(text::toUtf8(code))) return std::nullopt;
    return std::make_pair(code, collapse(body));
}

std::optional<std::pair<U16, U16>> parse16(U16 s) {
    std::replace(s.begin(), s.end(), u'\u00A0', u' ');
    const std::vector<Ch> cs = characters(s);
    size_t i = 0;
    while (i < cs.size() && (isWS(s, cs[i]) || isLeadingSymbol(s, cs[i])))
        ++i;
    const U16View head = i < cs.size() ? U16View(s).substr(cs[i].begin) : U16View();
    if (head.empty()) return std::nullopt;

    // A wrapped match is final: if finish() refuses it, the bare form is not tried.
    if (const auto m = wrappedRe().firstMatch(head)) {
        const auto& [b1, e1] = m->ranges16[1];
        const auto& [b2, e2] = m->ranges16[2];
        const U16 code(head.substr(b1, e1 - b1));
        const U16View rest = b2 == U16::npos ? U16View() : head.substr(b2, e2 - b2);
        return finish(code, rest);
    }

    const auto m = codeRe().firstMatch(head);
    if (!m) return std::nullopt;
    const U16 code(head.substr(m->start16, m->end16 - m->start16));
    const U16View after = head.substr(m->end16);
    const std::vector<Ch> ac = characters(after);
    size_t q = 0;
    while (q < ac.size() && isWS(after, ac[q]))
        ++q;
    if (q == ac.size()) return std::nullopt;
    size_t b = q;
    bool strongSeen = false;
    while (b < ac.size()) {
        const char32_t x = single(after, ac[b]);
        if (x != 0 && isStrong(x)) {
            strongSeen = true;
        } else if (x == 0 || !isWeak(x)) {
            break;
        }
        ++b;
    }
    // DE SPORT ends here, since a space alone does not mark off a code.
    if (b == q) return std::nullopt;
    size_t t = b;
    while (t < ac.size() && isWS(after, ac[t]))
        ++t;
    // A weak separator needs whitespace on at least one side, a strong one does not. DE|SPORT has
    // q = 0 and b = t = 1 and is refused; DE: SPORT has b = 1 and t = 2 and passes.
    if (!(q > 0 || strongSeen || b < t)) return std::nullopt;
    const U16View rest = t < ac.size() ? after.substr(ac[t].begin) : U16View();
    return finish(code, rest);
}

} // namespace

// Zero is excluded because single() returns it for a character made of several scalars.
bool isStrong(char32_t c) {
    static constexpr std::u32string_view strong =
        U"\u27BE\u21DB\u21D2\u21E8\u2794\u279C\u2192\u25B8\u25B6\u25BA"
        U"\u00BB\u203A\u2022\u00B7\u27A4\u27A1";
    return c != 0 && strong.find(c) != std::u32string_view::npos;
}

bool isWeak(char32_t c) {
    static constexpr std::u32string_view weak = U":|/-\u2013\u2014\u2015\uFF1A\uFF5C\uFF0F";
    return c != 0 && weak.find(c) != std::u32string_view::npos;
}

std::optional<std::pair<std::string, std::string>> parsePrefix(std::string_view title) {
    const auto r = parse16(text::toUtf16(title));
    if (!r) return std::nullopt;
    return std::make_pair(text::toUtf8(r->first), text::toUtf8(r->second));
}

// With plain set, or when no prefix is found, the title is kept as it is and code stays empty.
Lbl of(std::string_view title, bool plain) {
    if (!plain) {
        if (auto p = parsePrefix(title)) return {text::upper(p->first), std::move(p->second)};
    }
    return {std::nullopt, std::string(title)};
}

// For DE and SPORT the text is DE, a no-break space and SPORT, with codeEnd 2; the gap is not
// counted.
Disp Lbl::display() const {
    if (!code) return {text, 0};
    return {*code + std::string(gap) + text, text::utf16Length(*code)};
}

Disp display(std::string_view title) {
    if (auto p = parsePrefix(title)) {
        const std::string c = text::upper(p->first);
        return {c + std::string(gap) + p->second, text::utf16Length(c)};
    }
    return {std::string(title), 0};
}

std::optional<std::string> vodCode(std::string_view title, const std::optional<std::string>& category) {
    if (const auto p = parsePrefix(title)) return text::upper(p->first);
    if (category) {
        if (const auto p = parsePrefix(*category)) return text::upper(p->first);
    }
    return std::nullopt;
}

Disp vodDisplay(std::string_view title, const std::optional<std::string>& code) {
    if (!code) return {std::string(title), 0};
    return {*code + std::string(gap) + std::string(title), text::utf16Length(*code)};
}

// Only the low 24 bits count, as lin() masks each channel to one byte. White gives 1 and black 0.
double luminance(uint32_t rgb) {
    const auto lin = [](uint32_t c) {
        const double v = static_cast<double>(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}

// The larger luminance goes on top, so argument order does not matter: white and black give 1.05 /
// 0.05 = 21, equal colours give 1.
double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 4.5 is the WCAG minimum for text of normal size. Off focus, the accent is returned without a
// contrast check.
uint32_t prefixColor(bool focused, uint32_t accent, uint32_t focusFill, uint32_t focusText) {
    return focused && contrast(accent, focusFill) < 4.5 ? focusText : accent;
}

} // namespace ondrel::GroupPrefix
