/*
 * Tests the memory of which container, TS or HLS, to use for a channel of a playlist. Entries are
 * kept as text in one preference, a line each with playlist, channel, container and expiry, so the
 * tests can plant lines by hand and read back what the memory wrote. The remembered container
 * decides how a channel's address is rewritten, and a hard failure of the rewritten address drops
 * the entry again. The fixture owns the preferences and a clock that moves only when a test sets
 * it, which makes the expiry exact to the millisecond.
 */
#include "core/session/refusal/ContainerMemory.h"

#include "core/base/NumberText.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ondrel;
using ondrel::test::ManualClock;

namespace {

// Wall time in milliseconds, the unit of ttlMs and of the stored expiry.
constexpr int64_t T0 = 1'767'225'600'000;

// The separator is added as a character of its own. Inside a string literal a hex escape swallows
// the hex digits after it, so a channel such as "c1" written straight behind it would change the
// separator.
std::string line(std::string_view playlist, std::string_view channel, std::string_view container,
                 std::string_view expiry) {
    return std::string(playlist) + '\x01' + std::string(channel) + '\x01' + std::string(container) + '\x01' +
           std::string(expiry);
}

class ContainerMemoryTest : public ::testing::Test {
protected:
    std::string stored() const { return prefs.text(ContainerMemory::KEY).value_or("<none>"); }

    // The memory works on these two objects, so they are declared before it: members are built in
    // this order and destroyed in reverse.
    MemoryPreferences prefs;
    ManualClock clock{T0};
    ContainerMemory memory{prefs, clock};
};

} // namespace

TEST_F(ContainerMemoryTest, RemembersForSevenDaysInTheStoredFormat) {
    memory.remember(7, "3:live:12", ContainerMemory::C::ts);
    EXPECT_EQ(stored(), line("7", "3:live:12", "TS", std::to_string(T0 + ContainerMemory::ttlMs)));
    EXPECT_EQ(memory.get(7, "3:live:12"), ContainerMemory::C::ts);
    EXPECT_EQ(memory.get(8, "3:live:12"), std::nullopt);
    // The expiry itself is already too late: the entry is valid up to one millisecond before it
    // and gone on it.
    clock.setWallMs(T0 + ContainerMemory::ttlMs - 1);
    EXPECT_EQ(memory.get(7, "3:live:12"), ContainerMemory::C::ts);
    clock.setWallMs(T0 + ContainerMemory::ttlMs);
    EXPECT_EQ(memory.get(7, "3:live:12"), std::nullopt);
}

TEST_F(ContainerMemoryTest, SkipsMalformedLinesAndKeepsTheLaterOfTwo) {
    const std::string future = std::to_string(T0 + 1000);
    // Both lines for "a" have the same expiry, so it is their place in the text that decides: TS
    // comes later and wins over HLS. The others are an empty line, an unknown container, an expiry
    // that is no number, a line of three fields, an expiry with a plus sign, which is accepted,
    // and one that equals now. The literal for "d" is split because d is a hex digit and would
    // become part of the escape.
    prefs.set(ContainerMemory::KEY, line("0", "a", "HLS", future) + "\n\n" + line("0", "b", "MP4", future) +
                                        "\n" + line("0", "c", "TS", "12x") + "\n" +
                                        "0\x01"
                                        "d\x01TS" +
                                        "\n" + line("0", "e", "TS", "+" + future) + "\n" +
                                        line("0", "a", "TS", future) + "\n" +
                                        line("0", "f", "HLS", std::to_string(T0)));
    EXPECT_EQ(memory.get(0, "a"), ContainerMemory::C::ts);
    EXPECT_EQ(memory.get(0, "b"), std::nullopt);
    EXPECT_EQ(memory.get(0, "c"), std::nullopt);
    EXPECT_EQ(memory.get(0, "d"), std::nullopt);
    EXPECT_EQ(memory.get(0, "e"), ContainerMemory::C::ts);
    EXPECT_EQ(memory.get(0, "f"), std::nullopt) << "expired at now";
}

TEST_F(ContainerMemoryTest, WritesBackTheThreeHundredWithTheLatestExpiry) {
    std::string text;
    for (int i = 1; i <= 301; ++i) {
        if (!text.empty()) text += '\n';
        text += line("1", "c" + std::to_string(i), "TS", std::to_string(T0 + i));
    }
    prefs.set(ContainerMemory::KEY, text);
    // The planted entries expire at T0 + 1 to T0 + 301. Remembering c301 replaces its line and
    // moves its expiry to T0 + ttlMs, so there are still 301 entries and the cut to 300 takes c1.
    memory.remember(1, "c301", ContainerMemory::C::hls);
    const std::vector<std::string_view> lines = numtext::split(stored(), '\n');
    EXPECT_EQ(lines.size(), 300u);
    EXPECT_EQ(memory.get(1, "c1"), std::nullopt) << "the earliest expiry goes";
    EXPECT_EQ(memory.get(1, "c2"), ContainerMemory::C::ts);
    EXPECT_EQ(memory.get(1, "c301"), ContainerMemory::C::hls);
}

TEST_F(ContainerMemoryTest, ForgetWritesOnlyWhatItRemoved) {
    memory.remember(2, "x", ContainerMemory::C::hls);
    // The revision shows whether the preferences were written at all, which comparing the text
    // could not: rewriting the same text would go unnoticed.
    const uint64_t before = prefs.revision();
    EXPECT_FALSE(memory.forget(2, "y"));
    EXPECT_EQ(prefs.revision(), before);
    EXPECT_TRUE(memory.forget(2, "x"));
    EXPECT_NE(prefs.revision(), before);
    EXPECT_EQ(stored(), "");
}

TEST_F(ContainerMemoryTest, UrlFor) {
    memory.remember(5, "ts", ContainerMemory::C::ts);
    memory.remember(5, "hls", ContainerMemory::C::hls);
    struct Case {
        const char* label;
        std::string channel;
        std::string url;
        std::string expected;
    };
    // Only .m3u8 and .ts are exchanged for one another, in any letter case, and a query or
    // fragment stays: with HLS remembered, 1.TS#x becomes 1.m3u8#x. Any other extension is left as
    // it is.
    const std::vector<Case> cases{
        {"remembered TS, an HLS address with a query", "ts", "http://h/live/u/p/1.m3u8?t=Ab",
         "http://h/live/u/p/1.ts?t=Ab"},
        {"remembered TS, a TS address", "ts", "http://h/live/u/p/1.ts", "http://h/live/u/p/1.ts"},
        {"remembered TS, another extension", "ts", "http://h/live/u/p/1.mp4", "http://h/live/u/p/1.mp4"},
        {"remembered HLS, an HLS address", "hls", "http://h/1.m3u8", "http://h/1.m3u8"},
        {"remembered HLS, a TS address", "hls", "http://h/1.TS#x", "http://h/1.m3u8#x"},
        {"nothing remembered", "none", "http://h/1.m3u8", "http://h/1.m3u8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memory.urlFor(5, c.channel, c.url), c.expected) << c.label;
}

TEST_F(ContainerMemoryTest, ContainerOfAndContainerFailure) {
    // The extension is read from the path, so the .ts at the end of the query does not count.
    EXPECT_EQ(ContainerMemory::containerOf("http://h/a.M3U8?x.ts"), ContainerMemory::C::hls);
    EXPECT_EQ(ContainerMemory::containerOf("http://h/a.ts#f"), ContainerMemory::C::ts);
    EXPECT_EQ(ContainerMemory::containerOf("http://h/a.mkv"), std::nullopt);
    // With false as the first argument the status code decides, and having no code means no. With
    // true the answer is yes even without a code.
    for (const int code : {400, 404, 410, 415})
        EXPECT_TRUE(ContainerMemory::isContainerFailure(false, code)) << code;
    for (const int code : {401, 403, 458, 500, 200})
        EXPECT_FALSE(ContainerMemory::isContainerFailure(false, code)) << code;
    EXPECT_FALSE(ContainerMemory::isContainerFailure(false, std::nullopt));
    EXPECT_TRUE(ContainerMemory::isContainerFailure(true, std::nullopt));
}

// Whichever branch of the error handling meets it, a switched source that fails hard loses
// its remembered container.
TEST_F(ContainerMemoryTest, ASwitchedSourceThatFailsHardIsForgotten) {
    const std::string own = "http://h/live/u/p/9.m3u8";
    const std::string switched = "http://h/live/u/p/9.ts";
    struct Case {
        const char* label;
        std::string failedUrl;
        std::optional<int> code;
        bool forgotten;
    };
    // An entry is dropped when two things hold: the code blames the container, and the failed
    // address is the channel's own with its container exchanged. The own address failing says
    // nothing about the remembered TS, and neither does another channel's .ts address.
    const std::vector<Case> cases{
        {"400", switched, 400, true},
        {"404", switched, 404, true},
        {"410", switched, 410, true},
        {"415", switched, 415, true},
        {"403 blames the account, not the container", switched, 403, false},
        {"no code", switched, std::nullopt, false},
        {"the channel's own address", own, 404, false},
        {"a copy of another channel", "http://other/live/u/p/10.ts", 404, false},
    };
    for (const Case& c : cases) {
        // Remembered anew for each case, since the case before may have dropped the entry.
        memory.remember(4, "9", ContainerMemory::C::ts);
        EXPECT_EQ(memory.sourceFailed(4, "9", own, c.failedUrl, c.code), c.forgotten) << c.label;
        EXPECT_EQ(memory.get(4, "9").has_value(), !c.forgotten) << c.label;
    }
}

// Remembering rewrites the whole text, so two threads that read it at the same time could lose one
// another's line. The 4 * 50 = 200 entries have distinct keys and stay below the limit of 300, so
// a lower count can only mean a lost write.
TEST_F(ContainerMemoryTest, KeepsEveryEntryOfWritersOnSeveralThreads) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
                memory.remember(t, std::to_string(i),
                                i % 2 ? ContainerMemory::C::ts : ContainerMemory::C::hls);
        });
    // The text is complete only after the joins, and destroying a std::thread that is still
    // joinable ends the process.
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(numtext::split(stored(), '\n').size(), 200u);
}

// An M3U channel's id holds its address: it is stored as its salted hash, and a line an earlier
// version wrote with the id in the clear is read so and written back hashed.
TEST_F(ContainerMemoryTest, AnIdThatHoldsAnAddressIsKeptOnlyAsItsHash) {
    // The same word stands in the login and in the path, so one search of the stored text covers
    // both places.
    const std::string id = "4:http://u:secret@h/play/u/secret/1.ts";
    const std::string hashed = *ChannelKey::of(prefs).stored(id);
    const std::string future = std::to_string(T0 + 1000);
    prefs.set(ContainerMemory::KEY, line("4", id, "HLS", future));
    EXPECT_EQ(memory.get(4, id), ContainerMemory::C::hls);
    // Remembering another channel is enough to convert the old line, because the whole text is
    // written again; the old entry keeps its expiry.
    memory.remember(4, "3:live:12", ContainerMemory::C::ts);
    EXPECT_EQ(stored().find("secret"), std::string::npos) << stored();
    EXPECT_NE(stored().find(line("4", hashed, "HLS", future)), std::string::npos) << stored();
    EXPECT_EQ(memory.get(4, id), ContainerMemory::C::hls);
    EXPECT_TRUE(memory.forget(4, id));
    // The helper builds the line for playlist 7 and its first character is then replaced with 4,
    // the playlist used here. Nothing of the hashed entry may remain.
    EXPECT_EQ(stored(),
              line("7", "3:live:12", "TS", std::to_string(T0 + ContainerMemory::ttlMs)).replace(0, 1, "4"));
}
