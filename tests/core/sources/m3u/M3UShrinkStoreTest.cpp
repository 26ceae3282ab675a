#include "core/sources/m3u/M3UShrinkStore.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ondrel;
using Verdict = M3UShrinkStore::Verdict;

namespace {
constexpr int64_t t = 1'800'000'000'000;
constexpr int64_t minute = 60'000;
constexpr int64_t day = 86'400'000;
} // namespace

TEST(M3UShrinkStore, Suspicious) {
    const std::tuple<int64_t, int64_t, bool> cases[] = {
        {1000, 49, true}, {1000, 50, false}, {49, 0, false}, {50, 2, true}, {50, 3, false}, {0, 0, false},
    };
    for (const auto& [prev, now, expected] : cases)
        EXPECT_EQ(M3UShrinkStore::suspicious(prev, now), expected) << prev << " " << now;
}

TEST(M3UShrinkStore, SightingsOverADay) {
    struct Step {
        int64_t at;
        int64_t fp;
        Verdict verdict;
        int64_t count;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"three sightings spread over a day",
         {{t, 9, Verdict::blockFirst, 1},
          {t + 5 * minute, 9, Verdict::blockWait, 1},
          {t + 11 * minute, 9, Verdict::blockWait, 2},
          {t + day, 9, Verdict::accept, 3}}},
        {"two sightings are not enough",
         {{t, 9, Verdict::blockFirst, 1}, {t + day, 9, Verdict::blockWait, 2}}},
        {"three sightings within a day are not enough",
         {{t, 9, Verdict::blockFirst, 1},
          {t + 11 * minute, 9, Verdict::blockWait, 2},
          {t + day - 1, 9, Verdict::blockWait, 3}}},
        {"a sighting exactly ten minutes later counts",
         {{t, 9, Verdict::blockFirst, 1}, {t + 10 * minute, 9, Verdict::blockWait, 2}}},
        {"another text starts again",
         {{t, 9, Verdict::blockFirst, 1},
          {t + 11 * minute, 9, Verdict::blockWait, 2},
          {t + 22 * minute, 8, Verdict::blockFirst, 1},
          {t + day, 8, Verdict::blockWait, 2}}},
    };
    for (const auto& c : cases) {
        M3UShrinkStore store;
        for (const auto& step : c.steps) {
            EXPECT_EQ(store.decide(7, step.fp, step.at), step.verdict) << c.label << " at " << step.at - t;
            EXPECT_EQ(store.lastCount(), step.count) << c.label << " at " << step.at - t;
        }
    }
}

TEST(M3UShrinkStore, AcceptAndClearForget) {
    M3UShrinkStore store;
    store.decide(7, 9, t);
    store.decide(7, 9, t + 11 * minute);
    store.decide(8, 1, t);
    EXPECT_EQ(store.decide(7, 9, t + day), Verdict::accept);
    EXPECT_EQ(store.entry(7), std::nullopt);
    EXPECT_EQ(store.decide(7, 9, t + day + minute), Verdict::blockFirst);
    store.clear(8);
    EXPECT_EQ(store.entry(8), std::nullopt);
    EXPECT_TRUE(store.entry(7).has_value());
}

TEST(M3UShrinkStore, FileSurvivesRestarts) {
    test::TempDir dir;
    auto file = dir / M3UShrinkStore::fileName;
    {
        M3UShrinkStore store(file);
        store.decide(7, -5, t);
        store.decide(7, -5, t + 11 * minute);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    M3UShrinkStore again(file);
    EXPECT_EQ(again.entry(7), (M3UShrinkStore::Entry{-5, t, t + 11 * minute, 2}));
    EXPECT_EQ(again.lastCount(), 0);
    EXPECT_EQ(again.decide(7, -5, t + day), Verdict::accept);
    EXPECT_EQ(M3UShrinkStore(file).entry(7), std::nullopt);
}

TEST(M3UShrinkStore, BrokenFilesStartEmpty) {
    const char* bodies[] = {"", "not json", "[1,2]", "{\"7\":{\"fp\":1,\"first\":2,\"last\":3}}",
                            "{\"7\":{\"fp\":\"1\",\"first\":2,\"last\":3,\"n\":1}}"};
    for (const char* body : bodies) {
        test::TempDir dir;
        auto file = dir / M3UShrinkStore::fileName;
        test::writeFile(file, body);
        EXPECT_EQ(M3UShrinkStore(file).entry(7), std::nullopt) << body;
    }
    test::TempDir dir;
    auto file = dir / M3UShrinkStore::fileName;
    test::writeFile(file, "{\"7\":{\"n\":2,\"last\":3,\"first\":2,\"fp\":1}}");
    EXPECT_EQ(M3UShrinkStore(file).entry(7), (M3UShrinkStore::Entry{1, 2, 3, 2}));
}

TEST(M3UShrinkStore, WithoutAFileNothingIsWritten) {
    test::TempDir dir;
    M3UShrinkStore store;
    store.decide(7, 1, t);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
