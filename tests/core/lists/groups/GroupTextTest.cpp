/*
 * Checks the text helpers that work on group titles: trimming, character classes, case folding,
 * the regex wrapper and the conversions between UTF-8 and UTF-16. Matching runs on UTF-16, so
 * positions count units and an emoji takes two. The tables dwell on characters where common
 * definitions of space, letter or equality differ.
 */
#include "core/lists/groups/GroupText.h"

#include "core/lists/groups/Rx.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using namespace GroupText;

TEST(GroupText, Trim) {
    // No-break and ideographic spaces, line separators and the controls U+001C to U+001F are
    // trimmed. Zero-width space, byte order mark and U+0085 are not and stay in the text.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" \t\n\u00A0\u3000 ", ""},
        {"\u00A0DE\u3000", "DE"},
        {"\u200BDE", "\u200BDE"},
        {"\uFEFFDE ", "\uFEFFDE"},
        {" 🇩🇪 Sport 🇩🇪 ", "🇩🇪 Sport 🇩🇪"},
        {"\u001FDE\u001C", "DE"},
        {"\u0085DE", "\u0085DE"},
        {"\u2028DE\u2029", "DE"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(trim(in), out) << in;
}

TEST(GroupText, IsBlank) {
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"\t \u2003", true}, {"\u200B", false}, {"\u00A0", true}, {" a ", false}, {"😀", false},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(isBlank(std::string_view(in)), out) << in;
}

TEST(GroupText, LetterOrDigitUnit) {
    // Decimal digits of other scripts count, but the Roman numeral U+216B, the superscript two and
    // combining marks do not. A single surrogate is never a letter here, so characters beyond
    // U+FFFF need the code point version below.
    const std::pair<char16_t, bool> cases[] = {
        {u'\u0663', true},  {u'\u00AA', true},  {u'\u216B', false}, {u'\u00B2', false},
        {u'\u0301', false}, {u'\xD83C', false}, {u'a', true},       {u'_', false},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(isLetterOrDigit(in), out) << static_cast<int>(in);
    EXPECT_TRUE(cpIsLetterOrDigit(U'𝐀'));
    EXPECT_FALSE(cpIsLetterOrDigit(U'😀'));
}

TEST(GroupText, RxRewritesWhiteSpaceClass) {
    // In patterns \s means ASCII white space only, unlike trim, so a no-break space does not match
    // even inside a bracketed class.
    const Rx rx("a\\sb");
    EXPECT_TRUE(rx.found(u"a b"));
    EXPECT_TRUE(rx.found(u"a\tb"));
    EXPECT_FALSE(rx.found(u"a\u00A0b"));
    EXPECT_FALSE(rx.found(u"a\u2003b"));
    const Rx bracketed("^[\\s,]+$");
    EXPECT_TRUE(bracketed.found(u" ,\t"));
    EXPECT_FALSE(bracketed.found(u"\u00A0"));
    // Only the lower-case class is rewritten; \S must come through unchanged.
    EXPECT_EQ(text::Regex::withAsciiSpace("\\S\\s"), "\\S[ \\t\\n\\x{0B}\\f\\r]");
}

TEST(GroupText, RxGroupsAndRanges) {
    // The text takes one unit for "a", four for the flag's two code points and one for "b", so the
    // match runs from 1 to 6. A group that took no part and a group number the pattern lacks both
    // read as empty.
    const Rx rx("(x)?(🇩🇪)(b)");
    const auto m = rx.first(std::u16string_view(u"a🇩🇪b"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(1), u"");
    EXPECT_EQ(m->group(2), u"🇩🇪");
    EXPECT_EQ(m->start(), 1u);
    EXPECT_EQ(m->end(), 6u);
    EXPECT_EQ(m->without(), u"a");
    EXPECT_EQ(m->group(9), u"");
    const Rx words("\\p{L}+");
    const auto all = words.all(u"Ab 1 çd𝐀");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].group(0), u"çd𝐀");
}

} // namespace
} // namespace ondrel

TEST(GroupText, EqualsIgnoringCaseFoldsFully) {
    struct Case {
        std::u16string a, b;
        bool equal;
    };
    // Folding may change the length, as "ß" equals "SS", and the Kelvin sign equals "K". "[" and
    // "{" are 0x20 apart like a letter pair but must stay different. U+0130 folds to "i" plus a
    // combining dot, hence not to a bare "i".
    const std::vector<Case> cases = {
        {u"ABC", u"abc", true},  {u"DE", u"de ", false},   {u"[", u"{", false},
        {u"@`", u"@`", true},    {u"", u"", true},         {u"Straße", u"STRASSE", true},
        {u"K", u"\u212A", true}, {u"\u0130", u"i", false}, {u"Émile", u"éMILE", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ondrel::GroupText::equalsIgnoringCase(c.a, c.b), c.equal)
            << std::string(c.a.begin(), c.a.end());
}

TEST(GroupText, Utf16OfBrokenAndLongSequences) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // A cut-off but well-begun sequence becomes one U+FFFD, while bytes that can't continue
    // anything get one each, so the encoded surrogate ED A0 80 gives three. The literal is split
    // after \xFF because "b" would otherwise be read as another hex digit.
    const std::vector<Case> cases = {
        {"", u""},
        {"abc", u"abc"},
        {"Caf\xC3\xA9", u"Café"},
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", u"\U0001F1E9\U0001F1EA"},
        {"\xE2\x9E\xBE", u"➾"},
        {"a\xFF"
         "b",
         u"a\uFFFD"
         "b"},
        {"\xC3", u"\uFFFD"},
        {"\xF0\x9F\x87", u"\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\x80\x80", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ondrel::GroupText::u16(c.in), c.out) << c.in;
}

TEST(GroupText, Utf8OfPairsAndLoneSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // A proper pair joins into four bytes. A lone surrogate, or a pair in the wrong order, becomes
    // one U+FFFD per unit, but U+FFFF is encoded as it stands.
    const std::vector<Case> cases = {
        {u"", ""},
        {u"abc", "abc"},
        {u"Café", "Caf\xC3\xA9"},
        {u"\U0001F1E9\U0001F1EA", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
        {u"\uFFFF➾", "\xEF\xBF\xBF\xE2\x9E\xBE"},
        {std::u16string(1, char16_t(0xD83C)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDC00)) + u"x", "\xEF\xBF\xBDx"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ondrel::GroupText::u8(c.in), c.out) << c.out;
}
