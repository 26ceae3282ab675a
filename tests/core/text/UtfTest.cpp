#include "core/text/Utf.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace ondrel::text {
namespace {

struct CaseCase {
    const char* input;
    const char* locale;
    const char* lower;
    const char* upper;
};

TEST(UtfTest, FullCaseMappingWithLocale) {
    const CaseCase cases[] = {
        {"Straße", "", "straße", "STRASSE"},
        {"İstanbul", "", "i\u0307stanbul", "İSTANBUL"},
        {"İstanbul", "tr", "istanbul", "İSTANBUL"},
        {"Iı", "tr", "ıı", "II"},
        {"Iı", "", "iı", "II"},
        {"ist", "tr", "ist", "İST"},
        {"ist", "tr_TR", "ist", "İST"},
        {"ÄÖÜ STRASSE", "de_DE", "äöü strasse", "ÄÖÜ STRASSE"},
        {"ΟΔΟΣ", "", "οδος", "ΟΔΟΣ"}, // final sigma needs context
        {"Plain ASCII 42", "", "plain ascii 42", "PLAIN ASCII 42"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.locale);
        EXPECT_EQ(lower(c.input, c.locale), c.lower);
        EXPECT_EQ(upper(c.input, c.locale), c.upper);
    }
    EXPECT_EQ(lower("ΟΔΟΣ"), "οδος");
}

TEST(UtfTest, Normalization) {
    struct Case {
        const char* composed;
        const char* decomposed;
    };
    const Case cases[] = {
        {"é", "e\u0301"},
        {"한", "\u1112\u1161\u11AB"},
        {"Ångström", "A\u030Angstro\u0308m"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.composed);
        EXPECT_EQ(nfd(c.composed), c.decomposed);
        EXPECT_EQ(nfc(c.decomposed), c.composed);
        EXPECT_EQ(nfd(c.decomposed), c.decomposed);
    }
}

TEST(UtfTest, CompatibilityFormsAndFolding) {
    struct Case {
        const char* input;
        const char* nfkd;
        const char* nfkc;
        const char* folded;
    };
    const Case cases[] = {
        {"ﬁ²", "fi2", "fi2", "fi²"},
        {"Straße", "Straße", "Straße", "strasse"},
        {"STRASSE", "STRASSE", "STRASSE", "strasse"},
        {"Ⅻ é", "XII e\u0301", "XII é", "ⅻ é"},
        {"İ", "I\u0307", "İ", "i\u0307"},
        {"ABC", "ABC", "ABC", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(nfkd(c.input), c.nfkd);
        EXPECT_EQ(nfkc(c.input), c.nfkc);
        EXPECT_EQ(foldCase(c.input), c.folded);
    }
}

TEST(UtfTest, Utf16LengthAndRoundTrip) {
    struct Case {
        const char* text;
        size_t units;
    };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"é", 1}, {"中文", 2}, {"😀", 2}, {"a😀b", 4}, {"🇩🇪 DE", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16Length(c.text), c.units);
        EXPECT_EQ(toUtf16(c.text).size(), c.units);
        EXPECT_EQ(toUtf8(toUtf16(c.text)), c.text);
    }
    EXPECT_EQ(toUtf16("a😀"), u"a\xD83D\xDE00");
}

TEST(UtfTest, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> scalars;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         {U'a', 0xFFFD, U'b'}},
        {"\xE2\x82", {0xFFFD}},                     // truncated sequence is one replacement
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong form
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // encoded surrogate
        {"\xF0\x9F\x98\x80", {0x1F600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scalars(c.bytes), c.scalars);
        EXPECT_EQ(toUtf16(c.bytes).size(), utf16Length(c.bytes));
    }
    EXPECT_EQ(lower("A\xFF"), "a\uFFFD");
    EXPECT_EQ(upper("\xFF"
                    "a"),
              "\uFFFDA");
    // A lone surrogate in UTF-16 and a surrogate scalar both come out as U+FFFD.
    EXPECT_EQ(toUtf8(u"x\xD800y"), "x\uFFFDy");
    EXPECT_EQ(fromScalars({U'a', 0xD800, 0x110000}), "a\uFFFD\uFFFD");
}

TEST(UtfTest, Trims) {
    struct Case {
        const char* input;
        const char* trimmed;
        const char* spacesTrimmed;
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t\n ", "", "\n"},
        {"\u00A0DE\u3000", "DE", "DE"},
        {"\u2028x\u2029", "x", "\u2028x\u2029"},
        {"\u2028 x \u00A0", "x", "\u2028 x"},
        {"\u200Bx", "\u200Bx", "\u200Bx"}, // zero-width space is no white space
        {"\uFEFFx ", "\uFEFFx", "\uFEFFx"},
        {" 🇩🇪 ", "🇩🇪", "🇩🇪"},
        {"\u0085a\r\n", "a", "\u0085a\r\n"},
        {"a b", "a b", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(trim(c.input), c.trimmed);
        EXPECT_EQ(trimSpaces(c.input), c.spacesTrimmed);
    }
}

TEST(UtfTest, CharacterClasses) {
    struct Case {
        char32_t c;
        bool letter, digit, mark, white, newline, control;
    };
    const Case cases[] = {
        {U'a', true, false, false, false, false, false},
        {0x00AA, true, false, false, false, false, false},  // feminine ordinal, Lo
        {0x0663, false, true, false, false, false, false},  // Arabic-Indic three, Nd
        {0x216B, false, false, false, false, false, false}, // Roman twelve, Nl
        {0x00B2, false, false, false, false, false, false}, // superscript two, No
        {0x0301, false, false, true, false, false, false},
        {0x00A0, false, false, false, true, false, false},
        {0x2028, false, false, false, true, true, false},
        {0x0085, false, false, false, true, true, true},
        {U'\n', false, false, false, true, true, true},
        {0x200B, false, false, false, false, false, false},
        {0x1D400, true, false, false, false, false, false}, // mathematical bold A
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.c));
        EXPECT_EQ(isLetter(c.c), c.letter);
        EXPECT_EQ(isDecimalDigit(c.c), c.digit);
        EXPECT_EQ(isLetterOrDigit(c.c), c.letter || c.digit);
        EXPECT_EQ(isNonSpacingMark(c.c), c.mark);
        EXPECT_EQ(isWhitespace(c.c), c.white);
        EXPECT_EQ(isNewline(c.c), c.newline);
        EXPECT_EQ(isControl(c.c), c.control);
    }
    EXPECT_TRUE(isUppercase(U'A'));
    EXPECT_TRUE(isUppercase(0x0130));
    EXPECT_TRUE(isUppercase(0x216B)); // Roman numerals carry the Uppercase property
    EXPECT_FALSE(isUppercase(U'a'));
    EXPECT_TRUE(isLowercase(0x00DF));
    EXPECT_FALSE(isLowercase(U'1'));
    EXPECT_EQ(generalCategory(U'A'), U_UPPERCASE_LETTER);
    EXPECT_EQ(generalCategory(0x02B0), U_MODIFIER_LETTER);
}

} // namespace
} // namespace ondrel::text
