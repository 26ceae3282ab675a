/*
 * Answers whether a manual speed test must be refused, with an empty result meaning that it may
 * run. The overload over the preferences gathers the stored inputs and hands them to the other
 * one.
 */
#include "core/health/speed/ManualGate.h"

#include "core/base/Clock.h"
#include "core/health/speed/ByteBudget.h"
#include "core/prefs/Preferences.h"

namespace ondrel::ManualGate {

std::string_view name(Block block) {
    switch (block) {
    case Block::BUDGET:
        return "BUDGET";
    case Block::METERED_OFF:
        return "METERED_OFF";
    }
    return "BUDGET";
}

std::optional<Block> check(std::optional<std::string_view> budgetText, bool metered, bool meteredAllowed,
                           const Clock& clock) {
    if (metered && !meteredAllowed) return Block::METERED_OFF;
    // A temporary budget, so asking never changes the stored text. Without a text it is empty and
    // lets the test pass.
    ByteBudget budget(clock);
    budget.decode(budgetText);
    if (!budget.allowVerdictOrManual()) return Block::BUDGET;
    return std::nullopt;
}

std::optional<Block> check(const Preferences& ud, bool metered) {
    const bool meteredAllowed = ud.contains(METERED_TEST_KEY) && ud.flag(METERED_TEST_KEY);
    const auto text = ud.text(ByteBudget::PREFERENCE_KEY);
    return check(text ? std::optional<std::string_view>(*text) : std::nullopt, metered, meteredAllowed,
                 Clock::system());
}

} // namespace ondrel::ManualGate
