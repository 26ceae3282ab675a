/*
 * Checks the catch-up rules of ArchiveRule against tables of ids, channels and programmes. The
 * rules decide whether an id belongs to an Xtream live entry, whether a channel has an archive or
 * is known to have none, and whether a programme lies in the playable window. The current time is
 * a fixed value passed in as an argument, so the results don't depend on when the tests run.
 */
#include "core/sources/catchup/ArchiveRule.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

constexpr int64_t now = 1700100000;

} // namespace

// The id has to read as digits, the word live and a non-empty rest. The rest may hold a further
// colon, as in 12:live:5:6, while an address that merely contains live in its path doesn't count.
TEST(ArchiveRule, XtreamEntries) {
    const std::pair<const char*, bool> cases[] = {
        {"12:live:345", true},
        {"12:vod:345", false},
        {"12:live:", false},
        {"x1:live:5", false},
        {":live:5", false},
        {"12:live:5:6", true},
        {"12:http://srv/live/1.ts", false},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ArchiveRule::isXtreamEntry(id), expected) << id;
}

TEST(ArchiveRule, ChannelRules) {
    Channel m3uNone{.id = "3:http://x/1.ts", .archiveDays = 0};
    Channel m3uUnknown{.id = "3:http://x/1.ts", .archiveDays = -1};
    Channel m3uArchive{.id = "3:http://x/1.ts", .archiveSid = "3:http://x/1.ts", .archiveDays = 3};
    Channel xtreamPlain{.id = "3:live:9", .archiveDays = 0};
    struct Case {
        const char* label;
        const Channel* channel;
        bool hasArchive, knownNone, channelEntersGuide;
    };
    // A depth of 0 means known to have no archive, while -1 means unknown: such a channel has no
    // archive to offer yet still enters the guide. A null channel is treated like the unknown one.
    const Case cases[] = {
        {"none given", nullptr, false, false, true},
        {"M3U without catch-up", &m3uNone, false, true, false},
        {"M3U with unknown catch-up", &m3uUnknown, false, false, true},
        {"M3U with catch-up", &m3uArchive, true, false, true},
        {"Xtream without source", &xtreamPlain, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArchiveRule::hasArchive(c.channel), c.hasArchive) << c.label;
        EXPECT_EQ(ArchiveRule::archiveKnownNone(c.channel), c.knownNone) << c.label;
        EXPECT_EQ(ArchiveRule::rightFromChannelEntersGuide(c.channel), c.channelEntersGuide) << c.label;
        EXPECT_EQ(ArchiveRule::rightFromGuideEntersDays(false, c.channel), c.channelEntersGuide) << c.label;
        EXPECT_FALSE(ArchiveRule::rightFromGuideEntersDays(true, c.channel)) << c.label;
    }
}

TEST(ArchiveRule, ProgrammeWindow) {
    const int64_t day = 86400;
    Channel archive{.id = "3:x", .archiveSid = "3:x", .archiveDays = 2};
    Channel endless{.id = "3:x", .archiveSid = "3:x", .archiveDays = -1};
    struct Case {
        const char* label;
        const Channel* channel;
        int64_t startSec, endSec;
        bool playable;
    };
    // The lower bound is tested on the start and is inclusive: with two days, now - 172800 plays
    // and one second earlier doesn't. The end must have been reached, so a programme ending
    // exactly at now plays. A depth of -1 removes the lower bound.
    const Case cases[] = {
        {"ended inside the window", &archive, now - 2 * day, now - 2 * day + 1800, true},
        {"started a second too early", &archive, now - 2 * day - 1, now - day, false},
        {"still running", &archive, now - 60, now + 60, false},
        {"ends right now", &archive, now - 60, now, true},
        {"no depth known", &endless, now - 400 * day, now - 399 * day, true},
        {"no channel", nullptr, now - 60, now - 30, false},
    };
    for (const auto& c : cases) {
        EpgEvent event{.epgChannelId = "g", .startSec = c.startSec, .endSec = c.endSec};
        EXPECT_EQ(ArchiveRule::playable(c.channel, event, now), c.playable) << c.label;
    }
    // This overload takes the end before the start: now - 10 is the end and now - 100 the start.
    // The last argument is the depth in days.
    EXPECT_TRUE(ArchiveRule::playable(true, 0, now - 10, now - 100, now, 1));
    EXPECT_FALSE(ArchiveRule::playable(true, -1, now - 10, now - 100, now, 1));
    EXPECT_FALSE(ArchiveRule::playable(false, 5, now - 10, now - 100, now, 1));
    EXPECT_FALSE(ArchiveRule::playable(true, 5, now - 10, now - 2 * day, now, 1));
    EXPECT_TRUE(ArchiveRule::inWindow(0, 0, now));
    EXPECT_FALSE(ArchiveRule::inWindow(1, now - day - 1, now));
    EXPECT_EQ(ArchiveRule::windowStartSec(0, now), std::nullopt);
    EXPECT_EQ(ArchiveRule::windowStartSec(3, now), now - 3 * day);
    // Depths far beyond any archive do not overflow into a wrong answer.
    EXPECT_TRUE(ArchiveRule::inWindow(INT64_MAX, INT64_MIN + 1, now));
}
