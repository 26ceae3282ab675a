#include "core/lists/naming/SearchNorm.h"

#include "core/text/Utf.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace ondrel::SearchNorm {

namespace {

const icu::Locale& german() {
    static const icu::Locale locale("de", "DE");
    return locale;
}

bool isAsciiTrimmed(char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool isTrimmed(UChar32 c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85) return true;
    const int8_t category = u_charType(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

bool isNonSpacingMark(UChar32 c) {
    // No nonspacing mark lies below the combining diacritics block.
    return c >= 0x300 && u_charType(c) == U_NON_SPACING_MARK;
}

// Letters without a canonical decomposition that still should meet their plain forms; all
// of them are single UTF-16 units. Zero for a unit that stays.
char16_t foldOf(char16_t u) {
    switch (u) {
    case u'\u0131':
        return u'i';
    case u'\u015F':
        return u's';
    case u'\u011F':
        return u'g';
    case u'\u00F8':
        return u'o';
    case u'\u0142':
        return u'l';
    case u'\u0111':
    case u'\u00F0':
        return u'd';
    case u'\u00DF':
        return u's'; // doubled by the caller
    default:
        return 0;
    }
}

// The replacements give only ASCII letters, so no later entry of the table can match what an
// earlier one wrote, and one pass equals the table's replacements one after another.
icu::UnicodeString folded(const icu::UnicodeString& lowered) {
    const int32_t n = lowered.length();
    int32_t i = 0;
    while (i < n && !foldOf(lowered.charAt(i)))
        ++i;
    if (i == n) return lowered;
    icu::UnicodeString out(lowered, 0, i);
    for (; i < n; ++i) {
        const char16_t u = lowered.charAt(i);
        const char16_t f = foldOf(u);
        if (!f) {
            out.append(u);
            continue;
        }
        out.append(f);
        if (u == u'\u00DF') out.append(f);
    }
    return out;
}

} // namespace

bool takesAsciiPath(std::string_view text) {
    return text::isAscii(text);
}

std::string asciiForm(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isAsciiTrimmed(text[begin]))
        ++begin;
    while (end > begin && isAsciiTrimmed(text[end - 1]))
        --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string fullForm(std::string_view text) {
    icu::UnicodeString lowered =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lowered.toLower(german());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString decomposed = nfd->normalize(folded(lowered), status);
    if (U_FAILURE(status)) return {}; // ICU without its data; never so in a sound install

    // Marks dropped and the ends trimmed while writing UTF-8.
    std::string out;
    out.reserve(static_cast<size_t>(decomposed.length()) + 8);
    size_t keepBegin = std::string::npos;
    size_t keepEnd = 0;
    const char16_t* units = decomposed.getBuffer();
    const int32_t n = decomposed.length();
    int32_t i = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT(units, i, n, c);
        if (isNonSpacingMark(c)) continue;
        const size_t start = out.size();
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            text::appendUtf8(out, static_cast<char32_t>(c));
        if (isTrimmed(c)) continue;
        if (keepBegin == std::string::npos) keepBegin = start;
        keepEnd = out.size();
    }
    if (keepBegin == std::string::npos) return {};
    return out.substr(keepBegin, keepEnd - keepBegin);
}

std::string normalize(std::string_view text) {
    return takesAsciiPath(text) ? asciiForm(text) : fullForm(text);
}

} // namespace ondrel::SearchNorm
