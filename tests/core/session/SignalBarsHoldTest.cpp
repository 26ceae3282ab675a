#include "core/session/live/SignalBarsHold.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {
namespace {

constexpr int64_t t = 1'000'000;

struct HoldCase {
    std::string name;
    std::optional<int64_t> channelStart;
    std::optional<int64_t> shownAt; // the display opens, and closes again at once
    std::vector<std::pair<int64_t, std::optional<int>>> levels;
    std::optional<int64_t> deadline;
    // (time, alpha, next change in)
    std::vector<std::tuple<int64_t, double, std::optional<int64_t>>> reads;
};

TEST(SignalBarsHoldTest, HoldsAfterTheDisplayAndAfterAWarmStartThenFades) {
    const std::vector<HoldCase> cases{
        {"a good level soon after the start ends the warm hold early",
         t - 1000,
         t,
         {{t - 500, 0}, {t + 1000, 3}},
         t + 7000,
         {{t + 1000, 1, 6000},
          {t + 6999, 1, 1},
          {t + 7000, 1, 300},
          {t + 7150, 0.5, 150},
          {t + 7300, 0, std::nullopt}}},
        {"no real level keeps the pill for the whole warm cap",
         t,
         t,
         {{t + 1000, 0}, {t + 5000, 0}},
         t + 12000,
         {{t + 7000, 1, 5000}, {t + 11999, 1, 1}, {t + 12300, 0, std::nullopt}}},
        {"a display never shown never shows the pill",
         t,
         std::nullopt,
         {{t + 1000, 4}},
         std::nullopt,
         {{t + 1000, 0, std::nullopt}, {t + 20000, 0, std::nullopt}}},
        {"no level given shows no bars",
         t,
         t,
         {{t + 1000, std::nullopt}},
         t + 12000,
         {{t + 1000, 0, std::nullopt}}},
    };
    for (const HoldCase& c : cases) {
        SignalBarsHold hold;
        if (c.channelStart) hold.onChannelStart(*c.channelStart);
        if (c.shownAt) {
            hold.onOsdShown(*c.shownAt);
            hold.onOsdShown(*c.shownAt + 500); // still open: keeps the first opening
            hold.onOsdHidden();
        }
        for (const auto& [at, level] : c.levels)
            hold.onLevel(level, at);
        EXPECT_EQ(hold.deadline(), c.deadline) << c.name;
        for (const auto& [at, alpha, next] : c.reads) {
            EXPECT_DOUBLE_EQ(hold.pillAlpha(at), alpha) << c.name << " at t+" << at - t;
            EXPECT_EQ(hold.nextChangeIn(at), next) << c.name << " at t+" << at - t;
        }
    }
}

TEST(SignalBarsHoldTest, TheOpenDisplayAPanelTheSwitchOrCatchUpHideThePill) {
    const auto held = [] {
        SignalBarsHold hold;
        hold.onOsdShown(t);
        hold.onOsdHidden();
        hold.onLevel(3, t);
        return hold;
    };
    ASSERT_EQ(held().pillAlpha(t + 1000), 1);
    std::vector<std::pair<std::string, SignalBarsHold>> hidden;
    hidden.emplace_back("display open again", held());
    hidden.back().second.onOsdShown(t + 500);
    hidden.emplace_back("suppressed", held());
    hidden.back().second.suppressed = true;
    hidden.emplace_back("hold switched off", held());
    hidden.back().second.holdAfterOsd = false;
    hidden.emplace_back("catch-up", held());
    hidden.back().second.enabled = false;
    hidden.emplace_back("cancelled", held());
    hidden.back().second.cancel();
    for (const auto& [name, hold] : hidden) {
        EXPECT_EQ(hold.pillAlpha(t + 1000), 0) << name;
        EXPECT_EQ(hold.nextChangeIn(t + 1000), std::nullopt) << name;
    }
}

} // namespace
} // namespace ondrel
