/*
 * Checks that GroupDecor::strip removes symbols, flags, invisible characters and outer spaces from
 * both ends of a title while leaving its inside alone.
 */
#include "core/lists/groups/GroupDecor.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Runs such as "==" are trimmed, but a single hyphen or asterisk stays. A title that is nothing
// but decoration comes back unchanged, not empty. A keycap keeps its digit: at the end it is
// reduced to "1", at the start it stays whole.
TEST(GroupDecorStrip, Strip) {
    const std::pair<const char*, const char*> cases[] = {
        {"⚽ Sport ⚽", "Sport"},
        {"★★ Cinema ★★", "Cinema"},
        {"== DE ==", "DE"},
        {"-Sport-", "-Sport-"},
        {"⚽⚽⚽", "⚽⚽⚽"},
        {"ⓈⓅⓄⓇⓉ", "ⓈⓅⓄⓇⓉ"},
        {"  DE  ", "DE"},
        {"", ""},
        {"\u0301Sport", "Sport"},
        {"Cafe\u0301", "Cafe\u0301"},
        {"🇩🇪 Bundesliga 🇩🇪", "Bundesliga"},
        {"👍🏽 Kids", "Kids"},
        {"1️⃣ Sport", "1️⃣ Sport"},
        {"Sport 1️⃣", "Sport 1"},
        {"•• News ••", "News"},
        {"· News", "News"},
        {"#### VIP ####", "VIP"},
        {"|| DE ||", "DE"},
        {"**", "**"},
        {"DE\u00A0Sport", "DE\u00A0Sport"},
        {"\u00A0DE", "DE"},
        {"*Sport*", "*Sport*"},
        {"~~~ Film ~~ ", "Film"},
        {"▶ DE | Sport", "DE | Sport"},
        {"\u200BSport\u200E", "Sport"},
        {"Sport ™", "Sport"},
        {"^^ Sport ^^", "Sport"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::strip(std::string_view(in)), out) << in;
}

} // namespace
} // namespace ondrel
