/*
 * Runs one table of titles through the prefix parser of the TV labels. A row gives either the code
 * and the cleaned text, or nothing if the title must stay whole. Most rows come in near pairs that
 * differ in one detail, so a failure points to the rule that moved.
 */
#include "core/lists/groups/TvGroupLabels.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Prefix = std::optional<std::pair<std::string, std::string>>;

Prefix p(const char* code, const char* rest) {
    return std::make_pair(std::string(code), std::string(rest));
}

TEST(TvGroupLabelsPrefix, ParsePrefix) {
    // A bar, dash or colon needs a space on at least one side: "DE |Sport" splits and "DE|Sport"
    // does not, while "»" works without one. Codes are upper case in any script and short, so
    // "ABCDE" is refused; "DE-AT" and "EX-YU" pass, "EX-Y" does not.
    const std::pair<const char*, Prefix> cases[] = {
        {"[FR] Cinema", p("FR", "Cinema")},
        {"▶ DE | Sport", p("DE", "Sport")},
        {"EX-YU: Filme", p("EX-YU", "Filme")},
        {"DE-AT | Sport", p("DE-AT", "Sport")},
        {"DE»Sport", p("DE", "Sport")},
        {"DE:SPORT", std::nullopt},
        {"AR/EN", std::nullopt},
        {"DE SPORT", std::nullopt},
        {"DE | DE", std::nullopt},
        {"DE | de", std::nullopt},
        {"DE | ***", std::nullopt},
        {"De | Sport", std::nullopt},
        {"ABCDE | X", std::nullopt},
        {"DE\u00A0| Sport", p("DE", "Sport")},
        {"|TR| ULUSAL", p("TR", "ULUSAL")},
        {"(UK) News", p("UK", "News")},
        {"[ VIP ] ➤ Sports   HD", p("VIP", "Sports HD")},
        {"UK: News (FHD)", p("UK", "News (FHD)")},
        {"🇩🇪 DE | Sport", p("DE", "Sport")},
        {"DE |Sport", p("DE", "Sport")},
        {"DE| Sport", p("DE", "Sport")},
        {"DE|Sport", std::nullopt},
        {"DE -Sport", p("DE", "Sport")},
        {"ΕΛ | Ταινίες", p("ΕΛ", "Ταινίες")},
        {"", std::nullopt},
        {"⚽", std::nullopt},
        {"Sport | DE", std::nullopt},
        {"[de] Sport", std::nullopt},
        {"DE ➾ Filme", p("DE", "Filme")},
        {"EX-Y: Filme", std::nullopt},
        {"DE： Sport", p("DE", "Sport")},
        {"A very long title without any separator here - no", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TvGroupLabels::parsePrefix(std::string_view(in)), out) << in;
}

} // namespace
} // namespace ondrel
