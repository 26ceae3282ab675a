#include "core/lists/naming/LangPrefix.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace ondrel;

namespace {

struct Case {
    std::optional<std::string> category;
    std::string expected;
};

TEST(LangPrefix, CatLangReadsTheLettersBeforeTheSeparator) {
    const Case cases[] = {
        {"EX-YU ➾ Filmovi", "EXYU"},
        {"a|b ➾ c", "AB"}, // the arrow wins over an earlier bar
        {"DE | Filme", "DE"},
        {"de|Filme", "DE"},
        {"Filme", ""},
        {std::nullopt, ""},
        {"", ""},
        {"| Filme", ""},
        {"➾ Filme", ""},
        {"TR 4K | Film", "TRK"},   // digits and spaces go, letters stay in order
        {"Straße | x", "STRASSE"}, // full upper-case mapping
        {"ﬁlm | x", "FILM"},       // the ligature upper-cases to two letters
        {"Ελλάδα | Ταινίες", ""},  // no Latin letters
        {"PL|A|B", "PL"},          // the first bar
        {"EN ➾ a ➾ b", "EN"},      // the first arrow
        {"Ça | x", "A"},           // Ç upper-cased stays outside A to Z
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangPrefix::catLang(c.category), c.expected) << c.category.value_or("<absent>");
}

TEST(LangPrefix, LangOfGivesBadgeThenLanguageCode) {
    const Case cases[] = {
        {"EX-YU ➾ Filmovi", "EX"},   {"EXYU | Filmovi", "EX"},
        {"Poland | Filmy", "PL"},    {"POLAND ➾ Seriale", "PL"},
        {"DE | Filme", "DE"},        {"Filme", ""},
        {std::nullopt, ""},          {"", ""},
        {"GER | Filme", "DE"},       // no badge: the code of the leading letters, with its alias
        {"TR: Yerli Filmler", "TR"}, // a language code without any separator
        {"Poland Filmy", ""},        // no separator, so no badge; "POL" is no language code
        {"EX-YU Filmovi", "EX"},     // no separator, but "EX" is a code of its own
        {"USA | Movies", ""},        // neither a badge nor a code
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangPrefix::langOf(c.category), c.expected) << c.category.value_or("<absent>");
}

} // namespace
