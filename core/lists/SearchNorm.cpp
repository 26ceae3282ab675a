#include "lists/SearchNorm.h"

#include "text/Utf.h"

#include <unicode/uchar.h>

namespace ondrel::SearchNorm {

namespace {

bool isAsciiTrimmed(char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

std::string asciiForm(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isAsciiTrimmed(text[begin]))
        ++begin;
    while (end > begin && isAsciiTrimmed(text[end - 1]))
        --end;
    std::string out(text.substr(begin, end - begin));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Letters without a canonical decomposition that still should meet their plain forms.
char32_t foldOf(char32_t c, bool& sharpS) {
    sharpS = false;
    switch (c) {
    case U'\u0131':
        return U'i';
    case U'\u015F':
        return U's';
    case U'\u011F':
        return U'g';
    case U'\u00F8':
        return U'o';
    case U'\u0142':
        return U'l';
    case U'\u0111':
        return U'd';
    case U'\u00F0':
        return U'd';
    case U'\u00DF':
        sharpS = true;
        return U's';
    default:
        return c;
    }
}

bool isTrimmed(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    int category = u_charType(static_cast<UChar32>(c));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

} // namespace

std::string normalize(std::string_view text) {
    if (text::isAscii(text)) return asciiForm(text);
    // The fold table's letters are single scalars that map to single letters (ß to "ss"), so
    // one pass over the scalars gives the same result as the replacements one after another.
    std::vector<char32_t> folded;
    for (char32_t c : text::scalars(text::lower(text, "de_DE"))) {
        bool sharpS = false;
        char32_t f = foldOf(c, sharpS);
        folded.push_back(f);
        if (sharpS) folded.push_back(U's');
    }
    std::vector<char32_t> kept;
    for (char32_t c : text::scalars(text::nfd(text::fromScalars(folded)))) {
        if (!text::isNonSpacingMark(c)) kept.push_back(c);
    }
    size_t begin = 0;
    size_t end = kept.size();
    while (begin < end && isTrimmed(kept[begin]))
        ++begin;
    while (end > begin && isTrimmed(kept[end - 1]))
        --end;
    return text::fromScalars(std::vector<char32_t>(kept.begin() + begin, kept.begin() + end));
}

} // namespace ondrel::SearchNorm
