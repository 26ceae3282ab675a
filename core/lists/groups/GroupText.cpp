/*
 * Classifies, trims, converts and case-maps title text held as UTF-16 code units. UTF-8 enters
 * through u16 and leaves through u8, and the UTF-8 overloads wrap the unit forms that way. Where a
 * function answers ASCII with plain comparisons and leaves the rest to ICU, both branches must
 * agree on what they accept. Loops over whole scalars step by the width scalarAt reports, so a
 * surrogate pair is not cut in half. No state is kept between calls.
 */
#include "core/lists/groups/GroupText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace ondrel::GroupText {
namespace {

// Other number categories fall to the default, so a Roman numeral sign such as Ⅳ or a superscript
// ² counts as neither letter nor digit.
bool isLetterOrDigitCategory(int8_t cat) {
    switch (cat) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
        return true;
    default:
        return false;
    }
}

bool isLetterCategory(int8_t cat) {
    return cat != U_DECIMAL_DIGIT_NUMBER && isLetterOrDigitCategory(cat);
}

// Wraps the units without copying, so the viewed text must outlive the result. ICU copies the
// buffer before a first write, which is why changing the case of an alias leaves the caller's text
// untouched. The false says that no terminating zero is promised.
icu::UnicodeString alias(U16View s) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(s.data()),
                              static_cast<int32_t>(s.size()));
}

U16 fromIcu(const icu::UnicodeString& s) {
    return U16(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

} // namespace

bool isSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

bool isWhiteUnit(char16_t u) {
    if ((u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x20)) return true;
    if (u < 0x80 || isSurrogate(u)) return false;
    const int8_t cat = u_charType(u);
    return cat == U_SPACE_SEPARATOR || cat == U_LINE_SEPARATOR || cat == U_PARAGRAPH_SEPARATOR;
}

bool isLetterOrDigit(char16_t u) {
    if (u < 0x80) return (u >= '0' && u <= '9') || isAsciiLetter(u);
    if (isSurrogate(u)) return false;
    return isLetterOrDigitCategory(u_charType(u));
}

bool cpIsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || isAsciiLetter(static_cast<char16_t>(c));
    // A lone surrogate has a category of its own, so it is rejected here without a separate test.
    return isLetterOrDigitCategory(u_charType(static_cast<UChar32>(c)));
}

bool isLetterUnit(char16_t u) {
    if (u < 0x80) return isAsciiLetter(u);
    if (isSurrogate(u)) return false;
    return isLetterCategory(u_charType(u));
}

bool cpIsLetter(char32_t c) {
    if (c < 0x80) return isAsciiLetter(static_cast<char16_t>(c));
    return isLetterCategory(u_charType(static_cast<UChar32>(c)));
}

bool hasLetterOrDigit(U16View s) {
    for (size_t i = 0; i < s.size();) {
        size_t w = 1;
        if (cpIsLetterOrDigit(scalarAt(s, i, &w))) return true;
        i += w;
    }
    return false;
}

// The result is a view into the same text and lives no longer than it; empty or all-white input
// gives an empty view.
U16View trim16(U16View s) {
    size_t a = 0;
    while (a < s.size() && isWhiteUnit(s[a]))
        ++a;
    if (a == s.size()) return {};
    size_t e = s.size();
    while (e > a && isWhiteUnit(s[e - 1]))
        --e;
    return s.substr(a, e - a);
}

std::string trim(std::string_view s) {
    // The trimmed view points into the temporary made by u16, which lasts until u8 has copied it
    // out.
    return u8(trim16(u16(s)));
}

bool isBlank(U16View s) {
    for (char16_t u : s)
        if (!isWhiteUnit(u)) return false;
    return true;
}

bool isBlank(std::string_view s) {
    // A byte below 0x80 is never part of a multi-byte sequence, so one that is not white settles
    // the answer without a conversion. Other bytes are left to the unit form, which knows spaces
    // such as U+3000.
    for (unsigned char c : s)
        if (c < 0x80 && !((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20))) return false;
    return isBlank(u16(s));
}

U16 u16(std::string_view utf8) {
    // Written through a pointer into a buffer sized for the worst case (one unit per byte), then
    // cut to length: the same units as appending them one by one.
    const size_t n = utf8.size();
    U16 out(n, u'\0');
    char16_t* o = out.data();
    const auto* b = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t i = 0;
    while (i < n) {
        const uint8_t c = b[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
            continue;
        }
        UChar32 cp = 0;
        int32_t pos = static_cast<int32_t>(i);
        // Moves pos on by at least one byte even for a malformed sequence, which yields U+FFFD, so
        // the loop always ends.
        U8_NEXT_OR_FFFD(b, pos, static_cast<int32_t>(n), cp);
        i = static_cast<size_t>(pos);
        if (cp > 0xFFFF) {
            *o++ = U16_LEAD(cp);
            *o++ = U16_TRAIL(cp);
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string u8(U16View units) {
    // At most three bytes per unit (a pair of four bytes is two units): written into a buffer of
    // that size, then cut to length.
    std::string out(units.size() * 3, '\0');
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    int32_t len = 0;
    const auto cap = static_cast<int32_t>(out.size());
    for (size_t i = 0; i < units.size();) {
        const char16_t u = units[i];
        if (u < 0x80) {
            o[len++] = static_cast<uint8_t>(u);
            ++i;
            continue;
        }
        size_t w = 1;
        char32_t c = scalarAt(units, i, &w);
        i += w;
        // scalarAt has already joined the pairs, so only a lone half is still in this range. Its
        // replacement takes three bytes, which the buffer allows for each unit.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        [[maybe_unused]] UBool err = false;
        U8_APPEND(o, len, cap, static_cast<UChar32>(c), err);
    }
    out.resize(static_cast<size_t>(len));
    return out;
}

U16 upper16(U16View s) {
    bool ascii = true;
    for (char16_t u : s)
        if (u >= 0x80) ascii = false;
    if (ascii) {
        U16 out(s);
        for (auto& u : out)
            if (u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 32);
        return out;
    }
    icu::UnicodeString x(alias(s));
    x.toUpper(icu::Locale::getRoot());
    return fromIcu(x);
}

U16 lower16(U16View s) {
    bool ascii = true;
    for (char16_t u : s)
        if (u >= 0x80) ascii = false;
    if (ascii) {
        U16 out(s);
        for (auto& u : out)
            if (u >= 'A' && u <= 'Z') u = static_cast<char16_t>(u + 32);
        return out;
    }
    // The length can change here too: U+0130 becomes i followed by U+0307.
    icu::UnicodeString x(alias(s));
    x.toLower(icu::Locale::getRoot());
    return fromIcu(x);
}

U16 nfd16(U16View s) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    // If ICU fails, the text comes back undecomposed, which callers can't tell from a text that
    // had nothing to decompose.
    if (U_FAILURE(status)) return U16(s);
    const icu::UnicodeString out = n->normalize(alias(s), status);
    if (U_FAILURE(status)) return U16(s);
    return fromIcu(out);
}

std::string upper(std::string_view s) {
    return u8(upper16(u16(s)));
}

bool equalsIgnoringCase(U16View a, U16View b) {
    // Full case folding changes ASCII only by A-Z to a-z, so two ASCII texts need no ICU.
    bool ascii = true;
    for (char16_t u : a)
        ascii = ascii && u < 0x80;
    for (char16_t u : b)
        ascii = ascii && u < 0x80;
    // Both texts must be ASCII. Full folding can equate texts of different lengths, such as ß and
    // ss, or an ASCII letter with another one, such as k and the Kelvin sign U+212A, so the size
    // test holds on this path only.
    if (ascii) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char16_t x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
            if (x != y) return false;
        }
        return true;
    }
    return alias(a).caseCompare(alias(b), U_FOLD_CASE_DEFAULT) == 0;
}

// Asks for the Uppercase property rather than the category, so U+2160 (Roman numeral one) passes
// although cpIsLetter rejects it.
bool hasUppercaseProperty(char32_t c) {
    return u_isUUppercase(static_cast<UChar32>(c));
}

// Needs i < s.size(). A lead half in the last place is returned alone, because the bound is tested
// before the next unit is read.
char32_t scalarAt(U16View s, size_t i, size_t* width) {
    const char16_t u = s[i];
    if (U16_IS_LEAD(u) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
        if (width) *width = 2;
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(u, s[i + 1]));
    }
    if (width) *width = 1;
    return u;
}

// Needs 1 <= i <= s.size(). With a pair in units 3 and 4, i = 5 gives the joined scalar and width
// 2.
char32_t scalarBefore(U16View s, size_t i, size_t* width) {
    const char16_t u = s[i - 1];
    if (U16_IS_TRAIL(u) && i >= 2 && U16_IS_LEAD(s[i - 2])) {
        if (width) *width = 2;
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(s[i - 2], u));
    }
    if (width) *width = 1;
    return u;
}

bool isAsciiUpper(char16_t u) {
    return u >= 'A' && u <= 'Z';
}
bool isAsciiLetter(char16_t u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// An empty text passes, so a caller that needs letters must check the length itself.
bool allAsciiUpper(U16View s) {
    for (char16_t u : s)
        if (!isAsciiUpper(u)) return false;
    return true;
}

} // namespace ondrel::GroupText
