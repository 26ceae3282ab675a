#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

// Text primitives shared by every group-title rule. Group titles are worked on as UTF-16 code
// units because the rules count and index units; the UTF-8 forms are for callers.
namespace ondrel::GroupText {

using U16 = std::u16string;
using U16View = std::u16string_view;

// White space of group titles: ASCII controls 9-13, 28-31, space, and Zs/Zl/Zp (never a surrogate).
bool isWhiteUnit(char16_t u);
// Unit form: Lu Ll Lt Lm Lo Nd of the unit's own scalar; a surrogate half is neither.
bool isLetterOrDigit(char16_t u);
// Scalar form of the same test, for scalars outside the Basic Multilingual Plane too.
bool cpIsLetterOrDigit(char32_t c);
// Lu Ll Lt Lm Lo of the unit's scalar; a surrogate half is not a letter.
bool isLetterUnit(char16_t u);
bool cpIsLetter(char32_t c);
bool isSurrogate(char16_t u);
// At least one scalar of the text is a letter or digit.
bool hasLetterOrDigit(U16View s);

U16View trim16(U16View s);
std::string trim(std::string_view s);
bool isBlank(U16View s);
bool isBlank(std::string_view s);

// Conversions; broken surrogates become U+FFFD.
U16 u16(std::string_view utf8);
std::string u8(U16View units);

// Full locale-free Unicode case mappings, canonical decomposition.
U16 upper16(U16View s);
U16 lower16(U16View s);
U16 nfd16(U16View s);
std::string upper(std::string_view s);
// Platform case-insensitive equality (full case folding).
bool equalsIgnoringCase(U16View a, U16View b);
bool hasUppercaseProperty(char32_t c);

// The scalar starting at unit i (a lone surrogate reads as itself) and its unit count.
char32_t scalarAt(U16View s, size_t i, size_t* width = nullptr);
// The scalar ending just before unit i.
char32_t scalarBefore(U16View s, size_t i, size_t* width = nullptr);

// A fixed set of UTF-16 units with a constant-time membership test.
class UnitSet {
public:
    explicit UnitSet(std::u16string_view units) {
        for (char16_t u : units)
            bits_.set(u);
    }
    bool has(char16_t u) const { return bits_.test(u); }

private:
    std::bitset<0x10000> bits_;
};

bool isAsciiUpper(char16_t u);
bool isAsciiLetter(char16_t u);
// Every unit A-Z.
bool allAsciiUpper(U16View s);

} // namespace ondrel::GroupText
