/*
 * Converts between UTF-8, UTF-16 and scalars, and builds case mapping, normalization and character
 * tests on top of ICU. Case mapping and normalization go through UTF-16, because the ICU functions
 * used here work on it, and come back as UTF-8. Pure ASCII input mostly takes a short path that
 * gives the same result without ICU. Conversions replace ill-formed input with U+FFFD and don't
 * fail, while an ICU error in mapping or normalizing throws std::runtime_error. Trimming is
 * delegated to the view functions of Trim.h.
 */
#include "core/text/Utf.h"

#include "core/text/Trim.h"

#include <stdexcept>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace ondrel::text {
namespace {

// Calls fn(scalar, byteStart, byteEnd) for every scalar; ill-formed bytes give U+FFFD
// (one per maximal ill-formed subpart, as ICU counts them).
template <typename Fn>
void forEachScalar(std::string_view s, Fn&& fn) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto n = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        // Moves i forward by at least one byte even on ill-formed input, so the loop always ends.
        U8_NEXT_OR_FFFD(p, i, n, c);
        fn(static_cast<char32_t>(c), start, i);
    }
}

bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool isLocale(const char* locale, std::string_view language) {
    if (!locale) return false;
    const std::string_view id(locale);
    if (id.substr(0, language.size()) != language) return false;
    if (id.size() == language.size()) return true;
    // The language code must end here, so that "tr" accepts "tr_TR" and "tr-TR" but not a longer
    // code such as "tru".
    const char next = id[language.size()];
    return next == '_' || next == '-' || next == '@';
}

// ASCII letters map to ASCII letters in every locale except the dotted/dotless-i ones.
bool asciiCaseIsPlain(const char* locale) {
    return !isLocale(locale, "tr") && !isLocale(locale, "az");
}

using CaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Shared route for lower, upper and fold: convert to UTF-16, let fn write into a buffer, convert
// back. The mapped text can be longer than the source, as when "ß" becomes "SS", so the buffer
// size is first a guess and then, if needed, the exact length.
std::string mapCase(std::string_view utf8, const char* locale, CaseFn fn) {
    const std::u16string src = toUtf16(utf8);
    // Room for a quarter more plus 8 units, so 100 units get a buffer of 133 and a second attempt
    // is rarely needed.
    std::u16string dst(src.size() + src.size() / 4 + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t len = fn(reinterpret_cast<UChar*>(dst.data()), static_cast<int32_t>(dst.size()),
                               reinterpret_cast<const UChar*>(src.data()), static_cast<int32_t>(src.size()),
                               locale ? locale : "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU returns the full length it needs. A buffer of just that size is
            // enough: the missing terminating NUL is only a warning, which U_FAILURE doesn't
            // count.
            dst.assign(static_cast<size_t>(len), u'\0');
            continue;
        }
        if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
        // Cuts off the unused rest of the buffer, which would otherwise end up in the result as
        // NUL characters.
        dst.resize(static_cast<size_t>(len));
        return toUtf8(dst);
    }
    throw std::runtime_error("U_BUFFER_OVERFLOW_ERROR");
}

int32_t toLowerFn(UChar* d, int32_t dc, const UChar* s, int32_t sl, const char* loc, UErrorCode* st) {
    return u_strToLower(d, dc, s, sl, loc, st);
}
int32_t toUpperFn(UChar* d, int32_t dc, const UChar* s, int32_t sl, const char* loc, UErrorCode* st) {
    return u_strToUpper(d, dc, s, sl, loc, st);
}

// Drops the locale argument only to fit the signature mapCase expects.
int32_t foldFn(UChar* d, int32_t dc, const UChar* s, int32_t sl, const char*, UErrorCode* st) {
    return u_strFoldCase(d, dc, s, sl, U_FOLD_CASE_DEFAULT, st);
}

using NormGetter = const icu::Normalizer2* (*)(UErrorCode&);

std::string normalize(std::string_view utf8, NormGetter getter) {
    // ASCII text is already in all four normalization forms, so it can be returned unchanged.
    if (isAscii(utf8)) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // The instance is a shared one owned by ICU and must not be deleted.
    const icu::Normalizer2* norm = getter(status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    const std::u16string units = toUtf16(utf8);
    // Aliases units without copying, so units has to stay alive and unchanged until normalize
    // returns.
    const icu::UnicodeString src(false, reinterpret_cast<const UChar*>(units.data()),
                                 static_cast<int32_t>(units.size()));
    const icu::UnicodeString out = norm->normalize(src, status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    return toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(out.getBuffer()),
                                      static_cast<size_t>(out.length())));
}

const icu::Normalizer2* nfdInstance(UErrorCode& st) {
    return icu::Normalizer2::getNFDInstance(st);
}
const icu::Normalizer2* nfcInstance(UErrorCode& st) {
    return icu::Normalizer2::getNFCInstance(st);
}
const icu::Normalizer2* nfkdInstance(UErrorCode& st) {
    return icu::Normalizer2::getNFKDInstance(st);
}
const icu::Normalizer2* nfkcInstance(UErrorCode& st) {
    return icu::Normalizer2::getNFKCInstance(st);
}

} // namespace

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no scalar takes more UTF-16 units than UTF-8 bytes; the worst
    // case is ASCII, one for one.
    out.reserve(utf8.size());
    if (isAscii(utf8)) {
        out.assign(utf8.begin(), utf8.end());
        return out;
    }
    forEachScalar(utf8, [&](char32_t c, int32_t, int32_t) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Scalars from U+10000 up need a surrogate pair: U+1F600 becomes 0xD83D 0xDE00.
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    });
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const auto* p = reinterpret_cast<const UChar*>(utf16.data());
    const auto n = static_cast<int32_t>(utf16.size());
    int32_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            out.push_back(static_cast<char>(p[i++]));
            continue;
        }
        UChar32 c;
        // Joins a surrogate pair into one scalar; a surrogate without its partner gives U+FFFD, so
        // such text doesn't survive a round trip.
        U16_NEXT_OR_FFFD(p, i, n, c);
        appendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// Equals toUtf16(utf8).size(), ill-formed input included, but builds no string.
size_t utf16Length(std::string_view utf8) {
    if (isAscii(utf8)) return utf8.size();
    size_t n = 0;
    forEachScalar(utf8, [&](char32_t c, int32_t, int32_t) { n += c < 0x10000 ? 1 : 2; });
    return n;
}

std::vector<char32_t> scalars(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    forEachScalar(utf8, [&](char32_t c, int32_t, int32_t) { out.push_back(c); });
    return out;
}

// Restores the input of scalars() only if that was well-formed, since U+FFFD doesn't tell which
// bytes it replaced.
std::string fromScalars(const std::vector<char32_t>& scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t c : scalars)
        appendUtf8(out, c);
    return out;
}

void appendUtf8(std::string& out, char32_t scalar) {
    // Surrogates and values past U+10FFFF are not scalars.
    if ((scalar >= 0xD800 && scalar <= 0xDFFF) || scalar > 0x10FFFF) scalar = 0xFFFD;
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC gives 0xE2 0x82 0xAC.
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

std::string lower(std::string_view utf8, const char* locale) {
    // Turkish and Azerbaijani take the ICU route even for ASCII, because there "I" lowers to the
    // dotless "ı", which is not ASCII.
    if (isAscii(utf8) && asciiCaseIsPlain(locale)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        return out;
    }
    return mapCase(utf8, locale, toLowerFn);
}

std::string upper(std::string_view utf8, const char* locale) {
    // The same exception as in lower: in those two languages "i" uppercases to the dotted "İ".
    if (isAscii(utf8) && asciiCaseIsPlain(locale)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        return out;
    }
    return mapCase(utf8, locale, toUpperFn);
}

std::string nfd(std::string_view utf8) {
    return normalize(utf8, nfdInstance);
}
std::string nfc(std::string_view utf8) {
    return normalize(utf8, nfcInstance);
}
std::string nfkd(std::string_view utf8) {
    return normalize(utf8, nfkdInstance);
}
std::string nfkc(std::string_view utf8) {
    return normalize(utf8, nfkcInstance);
}

std::string foldCase(std::string_view utf8) {
    // ASCII folds to lower case; folding takes no locale.
    if (isAscii(utf8)) return lower(utf8);
    return mapCase(utf8, nullptr, foldFn);
}

bool isAscii(std::string_view utf8) {
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Passes ICU's number through, so callers must compare it with UCharCategory constants and not
// with masks such as U_GC_L_MASK.
int generalCategory(char32_t scalar) {
    return u_charType(static_cast<UChar32>(scalar));
}

bool isLetter(char32_t scalar) {
    // Setting bit 0x20 folds upper case onto lower case, so one range test serves both. The
    // neighbours stay outside: "@" becomes 0x60 and "[" becomes 0x7B.
    if (scalar < 0x80) return (scalar | 0x20) >= 'a' && (scalar | 0x20) <= 'z';
    // The mask has one bit per category, so a single AND tests all five letter categories.
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_L_MASK) != 0;
}

bool isDecimalDigit(char32_t scalar) {
    if (scalar < 0x80) return scalar >= '0' && scalar <= '9';
    return u_charType(static_cast<UChar32>(scalar)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isLetterOrDigit(char32_t scalar) {
    return isLetter(scalar) || isDecimalDigit(scalar);
}

bool isNonSpacingMark(char32_t scalar) {
    // ASCII contains no such marks, so the first test only saves the lookup.
    return scalar >= 0x80 && u_charType(static_cast<UChar32>(scalar)) == U_NON_SPACING_MARK;
}

bool isWhitespace(char32_t scalar) {
    if (scalar < 0x80) return isAsciiSpace(static_cast<unsigned char>(scalar));
    return u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

bool isNewline(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isControl(char32_t scalar) {
    return u_charType(static_cast<UChar32>(scalar)) == U_CONTROL_CHAR;
}

bool isUppercase(char32_t scalar) {
    if (scalar < 0x80) return scalar >= 'A' && scalar <= 'Z';
    return u_isUUppercase(static_cast<UChar32>(scalar));
}

bool isLowercase(char32_t scalar) {
    if (scalar < 0x80) return scalar >= 'a' && scalar <= 'z';
    return u_isULowercase(static_cast<UChar32>(scalar));
}

std::string trim(std::string_view utf8) {
    // Copies the trimmed view, so the result, unlike that of trimWhitespace, doesn't depend on the
    // caller's buffer.
    return std::string(trimWhitespace(utf8));
}

std::string trimSpaces(std::string_view utf8) {
    return std::string(trimBlanks(utf8));
}

// Returns a view into text, so it lives only as long as the text. The cut respects scalars, not
// combined characters: a letter may lose a combining mark that follows it.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    // text[n] is the first byte left out, and it exists because the text is longer than maxBytes.
    // If it is a continuation byte, the cut would split a character. With "aé" (61 C3 A9) and a
    // limit of 2, n moves from A9 back to C3 and the result is "a".
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        // Unlike the U+FFFD variant used for conversion, this macro gives a negative value for
        // ill-formed input, so a genuine U+FFFD in the text still counts as valid.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

} // namespace ondrel::text
