#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 helpers over ICU. Text is UTF-8 everywhere; where a rule counts UTF-16 code units,
// these give the count and the conversions.
namespace ondrel::text {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// Number of UTF-16 code units of the text.
size_t utf16Length(std::string_view utf8);

// Unicode scalars (invalid UTF-8 bytes become U+FFFD) and back.
std::vector<char32_t> scalars(std::string_view utf8);
std::string fromScalars(const std::vector<char32_t>& scalars);
void appendUtf8(std::string& out, char32_t scalar);

// Full case mapping (ß -> SS, İ -> i̇); locale "" is the root locale, "tr" or "de_DE" others.
std::string lower(std::string_view utf8, const char* locale = "");
std::string upper(std::string_view utf8, const char* locale = "");
// Canonical decomposition and composition.
std::string nfd(std::string_view utf8);
std::string nfc(std::string_view utf8);
// Compatibility decomposition and composition ("ﬁ" -> "fi", "²" -> "2").
std::string nfkd(std::string_view utf8);
std::string nfkc(std::string_view utf8);
// Full case folding for caseless comparison ("Straße" and "STRASSE" fold alike).
std::string foldCase(std::string_view utf8);

bool isAscii(std::string_view utf8);
// Well-formed UTF-8: no stray, overlong or surrogate sequences, nothing cut off.
bool isValidUtf8(std::string_view text);
// The text's first bytes up to `maxBytes`, cut back to the start of a character that would
// be split.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

// General category of a scalar as ICU's UCharCategory value (U_UPPERCASE_LETTER, ...).
int generalCategory(char32_t scalar);
bool isLetter(char32_t scalar);         // Lu Ll Lt Lm Lo
bool isDecimalDigit(char32_t scalar);   // Nd
bool isLetterOrDigit(char32_t scalar);  // Lu Ll Lt Lm Lo Nd
bool isNonSpacingMark(char32_t scalar); // Mn
bool isWhitespace(char32_t scalar);     // White_Space property
bool isNewline(char32_t scalar);        // U+000A..U+000D, U+0085, U+2028, U+2029
bool isControl(char32_t scalar);        // Cc
bool isUppercase(char32_t scalar);      // Uppercase property
bool isLowercase(char32_t scalar);      // Lowercase property

// Trims white space and line breaks (Unicode White_Space) at both ends.
std::string trim(std::string_view utf8);
// Trims only white space that is not a line break.
std::string trimSpaces(std::string_view utf8);

} // namespace ondrel::text
