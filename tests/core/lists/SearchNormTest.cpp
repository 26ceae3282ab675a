/*
 * Pins SearchNorm::normalize through pairs of input and expected output: outer white space goes,
 * letters become lower case, marks are removed and some Latin letters fold to plain ones. A second
 * test checks that normalized text passes through unchanged.
 */
#include "lists/SearchNorm.h"

#include <gtest/gtest.h>
#include <string>

using namespace ondrel;

namespace {

TEST(SearchNorm, Normalizes) {
    // Not every special letter folds: ß, Ł, Đ, Ø and ð become plain letters, while Æ, Þ and Œ are
    // merely lower-cased.
    const std::pair<std::string, std::string> cases[] = {
        {"  BBC One ", "bbc one"},
        {"", ""},
        {"\t\n BBC\r", "bbc"},
        {"ISTANBUL", "istanbul"},
        {"İSTANBUL", "istanbul"},
        {"ŞAHİN", "sahin"},
        {"Çay", "cay"},
        {"ığş", "igs"},
        {"Straße", "strasse"},
        {"STRASSE", "strasse"},
        {"Łódź", "lodz"},
        {"Đoković", "dokovic"},
        {"Ørsted", "orsted"},
        {"Ærø", "æro"},
        {"Þór", "þor"},
        {"Œuvre", "œuvre"},
        {"Ελλάδα", "ελλαδα"},
        {"Ὀδυσσεύς", "οδυσσευς"},
        {"ðe", "de"},
        {"a  b", "a  b"}, // inner white space stays
        {"Né  Wörld", "ne  world"},
        {"Ab, c-d!", "ab, c-d!"}, // punctuation stays
        {"\u00A0Café\u3000", "cafe"},
        {"\u2028ç\u0085", "c"},
        {"e\u0301", "e"}, // an already decomposed mark goes too
        {"क्षि", "कषि"},   // Devanagari signs: virama is Mn, vowel sign i is Mc and stays
        {"Ⓐ", "ⓐ"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SearchNorm::normalize(input), expected) << input;
}

TEST(SearchNorm, IsStable) {
    // İ lower-cases to i with a combining dot, which the first pass has to remove.
    for (const char* text : {"İSTANBUL", "Straße", "Ærø", "BBC One"}) {
        std::string once = SearchNorm::normalize(text);
        EXPECT_EQ(SearchNorm::normalize(once), once) << text;
    }
    EXPECT_EQ(SearchNorm::normVer, 3);
}

} // namespace
