/*
 * Finds season and episode codes, years and kind words in titles. The code and the year are
 * matched by hand, walking the UTF-8 text character by character; the other patterns are ICU
 * expressions that patterns() compiles once. The maybe functions and hasNumeric are quick tests a
 * caller runs first to spare the full search, so their yes is no match yet. Results are byte
 * positions or views in the searched text.
 */
#include "core/sources/m3u/M3UPatterns.h"

#include "core/sources/m3u/M3UText.h"
#include "core/text/Utf.h"

#include <unicode/uchar.h>

namespace ondrel::m3u {

namespace {

bool isDigit(char32_t c) {
    return c < 0x80 ? (c >= '0' && c <= '9') : text::isDecimalDigit(c);
}

// ICU's \s: tab, LF, FF, CR and the separators of category Z.
bool isRegexSpace(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20) return true;
    if (c < 0x80) return false;
    int category = text::generalCategory(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

// [A-Za-z0-9] closed over case, as ICU builds sets of case-insensitive patterns.
bool isAsciiWordInsensitive(char32_t c) {
    // U+017F, the long s, and U+212A, the Kelvin sign, are case variants of "s" and "k", so they
    // count as letters here too.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 0x017F ||
           c == 0x212A;
}

// The value of ASCII digits; nullopt for other scripts' digits (they do not read as numbers).
std::optional<int64_t> asciiValue(std::string_view digits) {
    // The callers pass one to four digits, so the value cannot overflow and an empty text does not
    // occur.
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Counts the decimal digits from i; returns the byte after them.
size_t digitRun(std::string_view text, size_t i, size_t& count) {
    count = 0;
    while (i < text.size()) {
        // Each character is read through a copy of the position, so i still stands before the
        // first character that is no digit.
        size_t next = i;
        if (!isDigit(nextScalar(text, next))) break;
        i = next;
        ++count;
    }
    return i;
}

char32_t scalarBefore(std::string_view text, size_t i) {
    // The 0 given at the start of the text is neither digit nor letter, so lookbehind tests treat
    // the start as a free edge.
    return i == 0 ? 0 : stepBack(text, i);
}

} // namespace

// "Show S01 E05" gives begin 5, end 12, first 1 and second 5. When a candidate fails, the search
// goes on right after its "s", because i has moved past that letter only.
std::optional<CodeMatch> findSxxEyy(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        char32_t c = nextScalar(text, i);
        if (c != 's' && c != 'S' && c != 0x017F) continue;
        if (at > 0 && isAsciiWordInsensitive(scalarBefore(text, at))) continue;
        size_t seasonDigits = 0;
        size_t afterSeason = digitRun(text, i, seasonDigits);
        // The whole digit run is measured, so "S2024E01" is refused outright: four digits are too
        // many, and no shorter part of them is followed by "E".
        if (seasonDigits < 1 || seasonDigits > 3 || afterSeason >= text.size()) continue;
        size_t e = afterSeason;
        size_t probe = e;
        char32_t next = nextScalar(text, probe);
        // One space at most may stand before the "E"; a second one makes the test below fail.
        if (isRegexSpace(next)) {
            e = probe;
            if (e >= text.size()) continue;
            probe = e;
            next = nextScalar(text, probe);
        }
        if (next != 'e' && next != 'E') continue;
        size_t episodeDigits = 0;
        size_t end = digitRun(text, probe, episodeDigits);
        // Five or more digits are refused, not cut to four, which is what the expression's closing
        // lookahead demands.
        if (episodeDigits < 1 || episodeDigits > 4) continue;
        return CodeMatch{at, end, asciiValue(text.substr(i, afterSeason - i)),
                         asciiValue(text.substr(probe, end - probe))};
    }
    return std::nullopt;
}

// "Show 2x05" gives begin 5, end 9, first 2 and second 5.
std::optional<CodeMatch> findNxNN(std::string_view text) {
    // The expression needs an "x" between two digits: look for one before asking ICU.
    bool candidate = false;
    for (size_t i = 0; i < text.size() && !candidate; ++i) {
        // An ASCII byte never occurs inside a multi-byte character, so i is a character boundary
        // and stepping back from it is sound.
        if (text[i] != 'x' && text[i] != 'X') continue;
        size_t after = i + 1;
        candidate = i > 0 && after < text.size() && isDigit(scalarBefore(text, i)) &&
                    isDigit(nextScalar(text, after));
    }
    if (!candidate) return std::nullopt;
    auto match = patterns().nxnn.firstMatch(text);
    if (!match) return std::nullopt;
    // Positions come in UTF-16 code units; walk the text to find their bytes.
    size_t units = 0, i = 0, begin = text.size(), end = text.size();
    // A match that reaches the end of the text leaves the loop before its end is met; the preset
    // text.size() is then the right end.
    while (i < text.size()) {
        if (units == match->start16) begin = i;
        if (units == match->end16) {
            end = i;
            break;
        }
        char32_t c = nextScalar(text, i);
        // Characters from U+10000 on take two UTF-16 units. With an emoji and a space before
        // "2x05", ICU reports start 3 while the byte position is 5.
        units += c >= 0x10000 ? 2 : 1;
    }
    if (units == match->start16 && begin == text.size()) begin = i;
    // Both groups are mandatory in the expression, so they are set whenever it matches.
    return CodeMatch{begin, end, asciiValue(*match->groups[1]), asciiValue(*match->groups[2])};
}

// "2001 (1968)" gives "1968". In "12017" the digit before "2017" rules it out, in "20175" the
// third digit after "20". The last two digits may be of another script, so the view can be longer
// than four bytes.
std::optional<std::string_view> lastYear(std::string_view text) {
    std::optional<std::string_view> last;
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        char a = text[i], b = text[i + 1];
        if (!((a == '1' && b == '9') || (a == '2' && b == '0'))) continue;
        size_t k = i + 2, count = 0;
        // Exactly two more digits, then no digit.
        size_t end = digitRun(text, k, count);
        if (count != 2) continue;
        if (i > 0 && isDigit(scalarBefore(text, i))) continue;
        last = text.substr(i, end - i);
        // The loop's own step then resumes right after the year.
        i = end - 1;
    }
    return last;
}

bool hasYear(std::string_view text) {
    return lastYear(text).has_value();
}

// A yes is only a hint: "Class5" passes as well.
bool maybeSxxEyy(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == 's' || text[i] == 'S') && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
    return false;
}

bool hasNumeric(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= '0' && byte <= '9') return true;
            ++i;
            continue;
        }
        if (isDigit(nextScalar(text, i))) return true;
    }
    return false;
}

// "120 min" passes too, though it holds no year.
bool maybeYear(std::string_view text) {
    return text.find("19") != std::string_view::npos || text.find("20") != std::string_view::npos;
}

// From each digit it steps back over one space and then one ".", and tests the letter it lands on:
// in "Cap. 5" that is "p". The "T" of "T1E2" need not be listed, since the digit after "E" already
// passes. A word added to weakEp needs its last letter in isTail.
bool maybeWeakEp(std::string_view text) {
    auto isTail = [](char32_t c) {
        switch (c) {
        case 'a':
        case 'e':
        case 'l':
        case 'm':
        case 'n':
        case 'o':
        case 'p':
        case 's':
        case 'A':
        case 'E':
        case 'L':
        case 'M':
        case 'N':
        case 'O':
        case 'P':
        case 'S':
        case 0x017F: // long s, equal to "s" when case is ignored
            return true;
        default:
            return false;
        }
    };
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        if (!isDigit(nextScalar(text, i)) || at == 0) continue;
        size_t back = at;
        char32_t c = stepBack(text, back);
        if (isRegexSpace(c) && back > 0) c = stepBack(text, back);
        if (c == '.' && back > 0) c = stepBack(text, back);
        if (isTail(c)) return true;
    }
    return false;
}

const Patterns& patterns() {
    // The initialisers follow the field order of Patterns: swapping two would still compile but
    // give each the other's meaning. The static local is initialised once even when threads arrive
    // together.
    static const Patterns compiled{
        text::Regex("(?<![\\dA-Za-z])(\\d{1,2})x(\\d{2,3})(?!\\d)", text::Regex::CaseInsensitive),
        text::Regex("(?<![\\p{L}\\d])vods?(?![\\p{L}\\d])", text::Regex::CaseInsensitive),
        text::Regex("(?<![\\p{L}])(?:pel[ií]culas?|movies?|films?|filmes?|filmler|kino)(?![\\p{L}])",
                    text::Regex::CaseInsensitive),
        text::Regex("(?<![\\p{L}])(?:series?|serien|serials?|dizi(?:ler)?|novelas?|telenovelas?|doramas?)(?!["
                    "\\p{L}])",
                    text::Regex::CaseInsensitive),
        text::Regex("ppv|event|24/7|24x7|\\blive\\b|en vivo|radio|sport|deporte|canal|channel",
                    text::Regex::CaseInsensitive),
        text::Regex("(?<![\\p{L}\\d])(?:T\\s?\\d{1,2}\\s?[-_.]?\\s?E(?:p)?\\s?\\d{1,3}|(?:temporada|temp|"
                    "season|saison|"
                    "staffel|sezon)\\.?\\s?\\d{1,2}|cap(?:[ií]tulo)?\\.?\\s?\\d{1,4}|episod(?:e|io|ios)s?\\s?"
                    "\\d{1,4}|"
                    "epis[oó]dio\\s?\\d{1,4}|ep\\.?\\s?\\d{1,4}|folge\\s?\\d{1,4}|b[öo]l[üu]m\\s?\\d{1,4})(?!"
                    "[\\p{L}\\d])",
                    text::Regex::CaseInsensitive),
    };
    return compiled;
}

} // namespace ondrel::m3u
