#include "core/session/channel/RecentList.h"

#include "core/prefs/Preferences.h"
#include "core/session/channel/ChannelKey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

const ChannelKey key(std::string(32, 'a'));

Channel channel(const std::string& id, int64_t playlistId = 1) {
    return Channel{.id = id,
                   .playlistId = playlistId,
                   .num = 1,
                   .name = "Channel " + id,
                   .grp = "News",
                   .streamUrl = "http://user:pw@tv.example:8080/live/user/pw/" + id + ".ts"};
}

std::vector<std::string> ids(const std::vector<RecentChannel>& list) {
    std::vector<std::string> out;
    for (const RecentChannel& r : list)
        out.push_back(r.id);
    return out;
}

TEST(RecentListTest, PushMovesToTheFrontKeepsOneEntryPerIdAndCutsAtTwenty) {
    std::vector<RecentChannel> list;
    for (int i = 1; i <= 21; ++i)
        list = RecentList::push(list, channel(std::to_string(i)), key);
    ASSERT_EQ(list.size(), RecentList::max);
    EXPECT_EQ(list.front().id, "21");
    EXPECT_EQ(list.back().id, "2");
    list = RecentList::push(list, channel("10", 2), key); // another playlist, same id
    EXPECT_EQ(list.size(), RecentList::max);
    EXPECT_EQ(list.front().id, "10");
    const std::vector<std::string> all = ids(list);
    EXPECT_EQ(std::count(all.begin(), all.end(), "10"), 1);
}

TEST(RecentListTest, AdultChannelsAndGroupsLeaveTheListAsItWas) {
    const std::vector<RecentChannel> list = RecentList::push({}, channel("1"), key);
    Channel adult = channel("2");
    adult.adult = true;
    Channel group = channel("3");
    group.grp = "facade-test XXX";
    EXPECT_EQ(RecentList::push(list, adult, key), list);
    EXPECT_EQ(RecentList::push(list, group, key), list);
}

TEST(RecentListTest, ThePanelListsThePlaylistsOtherChannels) {
    std::vector<RecentChannel> list;
    for (const Channel& c : {channel("1"), channel("2", 2), channel("3")})
        list = RecentList::push(list, c, key);
    EXPECT_EQ(ids(RecentList::panel(list, 1, "3")), (std::vector<std::string>{"1"}));
    EXPECT_EQ(ids(RecentList::panel(list, 1, std::nullopt)), (std::vector<std::string>{"3", "1"}));
    EXPECT_TRUE(RecentList::panel(list, 3, std::nullopt).empty());
}

TEST(RecentListTest, EntriesKeepNoAccount) {
    Channel m3u = channel("x");
    m3u.id = "1:live:" + m3u.streamUrl;
    const std::vector<RecentChannel> list = RecentList::push({}, m3u, key);
    const std::string text = RecentList::encode(list);
    EXPECT_EQ(text.find("pw"), std::string::npos) << text;
    EXPECT_EQ(text.find("user"), std::string::npos) << text;
    EXPECT_TRUE(key.names(list.front().id, m3u.id));
    EXPECT_EQ(list.front().url, "http://tv.example:8080");
}

TEST(RecentListTest, TextFormRoundTripsAndReadsOnlyWholeLists) {
    std::vector<RecentChannel> list = RecentList::push({}, channel("1"), key);
    list.front().archD.reset();
    list.front().logo = "http://img/1.png";
    const std::string text = RecentList::encode(list);
    EXPECT_EQ(text.find("archD"), std::string::npos);
    const std::vector<RecentChannel> back = RecentList::decode(text, key);
    EXPECT_EQ(back, list);
    EXPECT_EQ(back.front().channel().archiveDays, -1);
    EXPECT_FALSE(back.front().channel().isSeparator);

    EXPECT_EQ(RecentList::encode({}), "[]");
    const std::vector<std::optional<std::string>> empty{
        std::nullopt,
        "[]",
        "not json",
        "{}",
        R"([{"id":"1","pl":1,"num":1,"name":"A","url":"http://h"},{"id":"2","pl":1,"num":1,"name":"B"}])",
        R"([{"id":"1","pl":"1","num":1,"name":"A","url":"http://h"}])",
        R"([{"id":"1","pl":1,"num":1,"name":"A","url":"http://h","grp":7}])",
    };
    for (const std::optional<std::string>& t : empty)
        EXPECT_TRUE(RecentList::decode(t, key).empty()) << t.value_or("(none)");
}

TEST(RecentListTest, AListInTheOlderFormIsReadInThePrivateForm) {
    const std::string older =
        R"([{"id":"1:live:http://u:p@h/live/u/p/1.ts","pl":1,"num":1,"name":"A","url":"http://u:p@h/live/u/p/1.ts"},)"
        R"({"id":"77","pl":1,"num":2,"name":"B","url":"http://h/live/u/p/77.ts","archD":3}])";
    const std::vector<RecentChannel> list = RecentList::decode(older, key);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(ChannelKey::isHashed(list[0].id));
    EXPECT_TRUE(key.names(list[0].id, "1:live:http://u:p@h/live/u/p/1.ts"));
    EXPECT_EQ(list[0].url, "http://h");
    EXPECT_EQ(list[1].id, "77");
    EXPECT_EQ(list[1].archD, 3);
}

TEST(RecentListTest, ServerOfAnAddress) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"http://u:p@h:8080/live/u/p/1.ts", "http://h:8080"},
        {"https://h/x?token=secret", "https://h"},
        {"rtmp://h", "rtmp://h"},
        {"no address", ""},
    };
    for (const auto& [url, server] : cases)
        EXPECT_EQ(RecentList::serverOf(url), server) << url;
}

TEST(ChannelKeyTest, HashesOnlyIdsThatHoldAnAddress) {
    MemoryPreferences prefs;
    const ChannelKey first = ChannelKey::of(prefs);
    const ChannelKey again = ChannelKey::of(prefs);
    const std::string m3u = "1:live:http://u:p@h/1.ts";
    EXPECT_EQ(first.stored("7001"), "7001");
    ASSERT_TRUE(first.stored(m3u));
    EXPECT_TRUE(ChannelKey::isHashed(*first.stored(m3u)));
    EXPECT_EQ(first.stored(m3u), again.stored(m3u)); // one salt per install
    EXPECT_NE(first.stored(m3u), ChannelKey(std::string(32, 'b')).stored(m3u));
    EXPECT_TRUE(first.names(*first.stored(m3u), m3u));
    EXPECT_TRUE(first.names(m3u, m3u)); // written before ids were hashed
    EXPECT_FALSE(first.names(*first.stored(m3u), "1:live:http://u:p@h/2.ts"));
    EXPECT_EQ(ChannelKey(std::string()).stored(m3u), std::nullopt); // no salt, nothing stored
}

} // namespace
} // namespace ondrel
