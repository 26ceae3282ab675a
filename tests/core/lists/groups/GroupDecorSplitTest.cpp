/*
 * Sends UTF-8 titles through the complete split, so the tables show which reading wins when
 * several could apply. A result holds an optional code, the text to show and a category flag. The
 * second function reads the title without its prefix handling, which is why some titles appear in
 * both tables with different results.
 */
#include "tests/core/lists/Printers.h"
#include "core/lists/groups/GroupDecor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using S = GroupDecor::Split;

// The category flag defaults to false because just the VIP row sets it.
S c(const char* code, const char* text, bool category = false) {
    return S{std::string(code), text, category};
}
// A title without a code still has text, so the code is empty but the text is not.
S none(const char* text) {
    return S{std::nullopt, text, false};
}

// The rest of the title can change what a prefix means: AR gives ARB, but AR before "Argentina
// Futbol" stays AR, and EL gives GR unless Cyprus follows. A lone flag or an ambiguous lone name
// gives no code. "EL | ---" first loses its trailing dashes, then has no text left for a code to
// label.
TEST(GroupDecorSplit, Split) {
    const std::pair<const char*, S> cases[] = {
        {"DE | Sport", c("DE", "Sport")},
        {"|TR| ULUSAL", c("TR", "ULUSAL")},
        {"EX-YU ➾ Filmovi", c("XYU", "Filmovi")},
        {"[FR] Cinéma", c("FR", "Cinéma")},
        {"UK: News (FHD)", c("UK", "News (FHD)")},
        {"Deutschland HEVC", c("DE", "HEVC")},
        {"AFRICA | NIGERIA", c("NG", "AFRICA | NIGERIA")},
        {"MOVIES | NIGERIA", c("NG", "MOVIES")},
        {"DE_Sport", c("DE", "Sport")},
        {"EN_Sport", none("EN_Sport")},
        {"AR | MBC Drama", c("ARB", "MBC Drama")},
        {"AR | Argentina Futbol", c("AR", "Argentina Futbol")},
        {"EL | Ταινίες", c("GR", "Ταινίες")},
        {"EL | Cyprus", c("CY", "Cyprus")},
        {"VIP | Sports", c("VIP", "Sports", true)},
        {"EXYU | Filme", c("XYU", "Filme")},
        {"EX-YU: Filme", c("XYU", "Filme")},
        {"DE-AT | Sport", c("DE-AT", "Sport")},
        {"AR/EN", none("AR/EN")},
        {"Georgia", none("Georgia")},
        {"Jordan", none("Jordan")},
        {"", none("")},
        {"🇩🇪 Bundesliga", c("DE", "Bundesliga")},
        {"🇩🇪 DE | Sport", c("DE", "Sport")},
        {"🇩🇪", none("🇩🇪")},
        {"Deutschland | Sport", c("DE", "Sport")},
        {"DE | DEUTSCH | Filme", c("DE", "Filme")},
        {"ARABIC | News", c("ARB", "News")},
        {"DE AR ARABIC | News", c("DE", "ARABIC News")},
        {"Arabic | News", c("ARB", "News")},
        {"Sport - DE", c("DE", "Sport")},
        {"Movies (EN)", c("ENG", "Movies")},
        {"Sport | Germany", c("DE", "Sport")},
        {"DE: Sport |", c("DE", "Sport")},
        {"EL | ---", none("EL |")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::split(in), out) << in;
}

// Here the flag supplies DE and the written "DE |" stays in the text, where split removes both. A
// bare "DE" has no code, yet the same letters framed by bars do.
TEST(GroupDecorSplit, SplitIgnoringPrefix) {
    const std::pair<const char*, S> cases[] = {
        {"AR/EN", none("AR/EN")},
        {"DE & AT", none("DE & AT")},
        {"|| DE ||", c("DE", "DE")},
        {"DE", none("DE")},
        {"|| EN ||", c("ENG", "EN")},
        {"usa-Florida", c("US", "Florida")},
        {"USA-florida", c("US", "florida")},
        {"DE_Sport", c("DE", "Sport")},
        {"🇩🇪 DE | Sport", c("DE", "DE | Sport")},
        {"VIP | Sports", none("VIP | Sports")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::splitIgnoringPrefix(in), out) << in;
}

} // namespace
} // namespace ondrel
