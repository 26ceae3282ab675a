/*
 * Four threads compute labels while the main thread stores hints, and the test expects the labels
 * to stay the same throughout. The reference labels are computed first, before a second thread
 * exists.
 */
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace ondrel {
namespace {

// Labels are read on the list-index queue while hints are stored from another thread.
TEST(GroupLabelsConcurrency, LabelsWhileHintsChange) {
    const std::vector<std::string> titles = {"DE | Sport",      "EX-YU ➾ Filmovi",  "🇩🇪 Bundesliga",
                                             "Arabic News",     "Россия | Кино",    "TR Spor",
                                             "AR | Futbol ARG", "Ελληνικές Ταινίες"};
    std::vector<TvGroupLabels::Lbl> expected;
    for (const auto& t : titles)
        expected.push_back(TvGroupLabels::of(t));

    // Atomic because the four readers may increment it at the same time.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (size_t i = 0; i < titles.size(); ++i) {
                    if (!(TvGroupLabels::of(titles[i]) == expected[i])) ++mismatches;
                    // The results of these calls are dropped; they run so that further lookups
                    // overlap with the hint changes.
                    GroupDecor::codeOfGroup(titles[i]);
                    GroupDecor::groupPrefix(titles[i]);
                    GroupIdentityParser::tokenIn(titles[i], "DE");
                }
        });
    // The stored keys match none of the titles, so a changed label would come from interference
    // and not from a hint.
    for (int i = 0; i < 200; ++i)
        GroupDecor::setHints("concurrency", {{"concurrency key " + std::to_string(i), "DE"}});
    // The readers hold references to local variables, so they must finish before the test returns.
    for (auto& t : readers)
        t.join();
    GroupDecor::setHints("concurrency", {});
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace ondrel
