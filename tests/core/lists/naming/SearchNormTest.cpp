#include "core/lists/naming/SearchNorm.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace ondrel;

namespace {

using Cases = std::pair<std::string, std::string>[];

TEST(SearchNorm, Normalizes) {
    const Cases cases = {
        {"  BBC One ", "bbc one"},
        {"", ""},
        {"\t\n BBC\r", "bbc"},
        {"ISTANBUL", "istanbul"},
        {"İSTANBUL", "istanbul"},
        {"ŞAHİN", "sahin"},
        {"Çay", "cay"},
        {"Straße", "strasse"},
        {"Łódź", "lodz"},
        {"Đoković", "dokovic"},
        {"Ørsted", "orsted"},
        {"Ærø", "æro"},
        {"Þór", "þor"},
        {"Œuvre", "œuvre"},
        {"Ελλάδα", "ελλαδα"},
        {"a  b", "a  b"}, // inner white space stays
        {"Né  Wörld", "ne  world"},
        {"Ab, c-d!", "ab, c-d!"}, // punctuation stays
        {"\u00A0Café\u3000", "cafe"},
        {"\u2028ç\u0085", "c"},
        {"\u2029Ça\u1680", "ca"},
        {"\u200Bx", "\u200Bx"}, // a zero-width space is Cf, not white space of the trim
        {"\u001Fé", "\u001Fe"}, // nor are the separator controls
        {"e\u0301", "e"},       // an already decomposed mark goes too
        {" \u0301a", "a"},      // a mark at the start goes before the trim
        {"\xC3", "\uFFFD"},     // a broken byte reads as the replacement character
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SearchNorm::normalize(input), expected) << input;
}

// Every letter of the fold table, in both cases where it has an upper case.
TEST(SearchNorm, FoldTable) {
    const Cases cases = {
        {"ı", "i"},
        {"I", "i"},
        {"ş", "s"},
        {"Ş", "s"},
        {"ğ", "g"},
        {"Ğ", "g"},
        {"ø", "o"},
        {"Ø", "o"},
        {"ł", "l"},
        {"Ł", "l"},
        {"đ", "d"},
        {"Đ", "d"},
        {"ð", "d"},
        {"Ð", "d"},
        {"ß", "ss"},
        {"ẞ", "ss"},
        {"ığşøłđðß", "igsolddss"},
        {"s\u0327", "s"}, // a decomposed ş meets the folded one
        {"ǿ", "ø"},
        {"Ǿ", "ø"}, // ø with a mark is another letter; the fold runs before decomposition
        {"İ", "i"},
        {"i\u0307", "i"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SearchNorm::normalize(input), expected) << input;
}

TEST(SearchNorm, Scripts) {
    const Cases cases = {
        {"Ὀδυσσεύς", "οδυσσευς"},
        {"ΟΔΥΣΣΕΥΣ", "οδυσσευς"},               // final sigma by context
        {"Ёлка Йошкар-Ола", "елка иошкар-ола"}, // Cyrillic breve and diaeresis are marks
        {"Україна", "украіна"},
        {"مُسَلْسَل", "مسلسل"},         // Arabic vowel signs are Mn
        {"شَاهِد ٢٠٢٤", "شاهد ٢٠٢٤"}, // Arabic-Indic digits stay
        {"שָׁלוֹם", "שלום"},           // Hebrew points are Mn
        {"क्षि", "कषि"},             // virama is Mn, vowel sign i is Mc and stays
        {"ภาพยนตร์", "ภาพยนตร"},     // the Thai thanthakhat is Mn
        {"ガンダム", "カンタム"},   // the voiced mark splits off and goes
        {"がっこう", "かっこう"},
        {"电影频道", "电影频道"},
        {"한국", "\u1112\u1161\u11AB\u1100\u116E\u11A8"}, // syllables decompose into jamo (Lo)
        {"Việt Nam", "viet nam"},
        {"Ⓐ", "ⓐ"},     // an enclosed letter lower-cases but has no canonical decomposition
        {"ﬁlm", "ﬁlm"}, // ligatures stay: only canonical decomposition
        {"Ｆｉｌｍ", "ｆｉｌｍ"},
        {"📺 TV", "📺 tv"},
        {"Kış Uykusu", "kis uykusu"},
        {"Hababam Sınıfı", "hababam sinifi"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SearchNorm::normalize(input), expected) << input;
}

// Pure ASCII takes the short road, which must give what the full one gives.
TEST(SearchNorm, AsciiPathMatchesFullPath) {
    std::string all;
    for (int c = 1; c < 0x80; ++c)
        all += static_cast<char>(c);
    const std::string texts[] = {all,     "  BBC One ", "The GODFATHER (1972) [Multi-Sub]", "\t\r\n", "",
                                 "a\x0B", "I"};
    for (const std::string& text : texts) {
        EXPECT_TRUE(SearchNorm::takesAsciiPath(text));
        EXPECT_EQ(SearchNorm::asciiForm(text), SearchNorm::fullForm(text));
        EXPECT_EQ(SearchNorm::normalize(text), SearchNorm::asciiForm(text));
    }
    for (int c = 1; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        EXPECT_EQ(SearchNorm::asciiForm(one), SearchNorm::fullForm(one)) << c;
    }
    for (const char* text : {"Café", "a\u00A0", "\u0085x"})
        EXPECT_FALSE(SearchNorm::takesAsciiPath(text)) << text;
}

TEST(SearchNorm, IsStable) {
    for (const char* text : {"İSTANBUL", "Straße", "Ærø", "BBC One", "한국", "ΟΔΥΣΣΕΥΣ"}) {
        std::string once = SearchNorm::normalize(text);
        EXPECT_EQ(SearchNorm::normalize(once), once) << text;
    }
}

} // namespace
