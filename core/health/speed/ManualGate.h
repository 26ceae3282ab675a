#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

class Clock;
class Preferences;

// Whether the user's own speed test may run: not on a metered network unless allowed, and not
// once the last hour's tests have used the byte budget up.
namespace ManualGate {

// Why the manual speed test was refused before it sent anything.
enum class Block { BUDGET, METERED_OFF };

inline constexpr std::string_view METERED_TEST_KEY = "st_metered_test";

std::string_view name(Block block);

// The budget on the uptime and wall time of `clock`. A metered refusal goes before the budget.
std::optional<Block> check(std::optional<std::string_view> budgetText, bool metered, bool meteredAllowed,
                           const Clock& clock);
// Over the stored budget and the metered-test switch (off unless stored), on the system clock.
std::optional<Block> check(const Preferences& ud, bool metered);

} // namespace ManualGate

} // namespace ondrel
