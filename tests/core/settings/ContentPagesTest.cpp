/*
 * Checks the helpers behind the content pages on hand-made data: picking a group's channels,
 * building labels, formatting a time stamp and running the refresh steps in order. The refresh
 * test passes callbacks that only record their names, so the order of the calls can be compared as
 * a list. The stamp test changes the default time zone of the whole process and puts it back,
 * because later tests in the same process would otherwise run in the last zone set.
 */
#include "core/settings/ContentPages.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel {
namespace {

Channel channel(std::string id, int64_t num, std::optional<std::string> group, bool separator = false) {
    Channel c;
    c.id = std::move(id);
    c.num = num;
    c.name = "n" + c.id;
    c.grp = std::move(group);
    c.isSeparator = separator;
    return c;
}

// The answer holds positions in the given vector, not ids. "News" gives 0 and 5: position 2 is a
// separator, and position 6 has a trailing space and so counts as another group.
TEST(ContentPagesTest, TheGroupIsComparedExactlyAndSeparatorsAreLeftOut) {
    const std::vector<Channel> channels{
        channel("1", 1, "News"),   channel("2", 2, "news"),       channel("3", 3, "News", true),
        channel("4", 4, "Sports"), channel("5", 5, std::nullopt), channel("6", 6, "News"),
        channel("7", 7, "News "),
    };
    EXPECT_EQ(ContentPages::channelsOf(channels, "News"), (std::vector<size_t>{0, 5}));
    EXPECT_EQ(ContentPages::channelsOf(channels, "news"), (std::vector<size_t>{1}));
    EXPECT_TRUE(ContentPages::channelsOf(channels, "").empty());
    EXPECT_TRUE(ContentPages::channelsOf({channel("3", 3, "Only", true)}, "Only").empty());
}

TEST(ContentPagesTest, LabelsAndTheFirstGroup) {
    EXPECT_EQ(ContentPages::channelLabel(channel("1", 42, "G"), "Das Erste"), "42  Das Erste");
    EXPECT_EQ(ContentPages::firstGroup({"A", "B"}), "A");
    EXPECT_EQ(ContentPages::firstGroup({}), "");
}

TEST(ContentPagesTest, TheStampFollowsTheDefaultZone) {
    // ICU hands out a copy that the caller owns, hence the unique_ptr. adoptDefault takes
    // ownership of the zone it is given, while setDefault copies, so this object can still be
    // freed here.
    const std::unique_ptr<icu::TimeZone> before(icu::TimeZone::createDefault());
    struct Case {
        const char* zone;
        const char* text;
    };
    // One instant read in three zones: 20:07 in UTC is 21:07 in Berlin and 23:07 in Istanbul.
    for (const Case& c : {Case{"Europe/Berlin", "05.03.2025 21:07"},
                          Case{"Europe/Istanbul", "05.03.2025 23:07"}, Case{"UTC", "05.03.2025 20:07"}}) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(c.zone)));
        EXPECT_EQ(ContentPages::stamp(1'741'205'220'000), c.text) << c.zone;
    }
    icu::TimeZone::setDefault(*before);
}

TEST(ContentPagesTest, TheRefreshOrder) {
    std::vector<std::string> calls;
    const ContentPages::Refresh steps{
        .activateForced = [&] { calls.push_back("activate"); },
        .checkPanel = [&] { calls.push_back("panel"); },
        .syncEpgForced = [&] { calls.push_back("guide"); },
    };
    ContentPages::refresh(true, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"activate", "panel", "guide"}));
    calls.clear();
    ContentPages::refresh(false, steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"panel", "guide"}))
        << "without a playlist only the panel and the "
           "guide step, which does nothing then";
}

} // namespace
} // namespace ondrel
