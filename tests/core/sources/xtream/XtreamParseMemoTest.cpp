#include "core/sources/xtream/XtreamParseMemo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

std::vector<unsigned char> bytesOf(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(XtreamParseMemo, FindsWhatWasAddedAndNothingElse) {
    XtreamParseMemo::Builder builder;
    for (uint64_t key = 0; key < 1000; ++key)
        builder.add(key * 7919, "result " + std::to_string(key));
    builder.add(7919, "result 1"); // the same object twice
    const std::optional<XtreamParseMemo> memo = XtreamParseMemo::read(bytesOf(builder.finish()));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->size(), 1001u);
    for (uint64_t key = 0; key < 1000; ++key)
        EXPECT_EQ(memo->find(key * 7919), "result " + std::to_string(key));
    EXPECT_FALSE(memo->find(1));
    EXPECT_FALSE(memo->find(7919ull * 1000));

    const std::optional<XtreamParseMemo> empty =
        XtreamParseMemo::read(bytesOf(XtreamParseMemo::Builder().finish()));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->find(0));
}

TEST(XtreamParseMemo, DamagedTextIsNoMemo) {
    XtreamParseMemo::Builder builder;
    builder.add(5, "five");
    builder.add(6, "six");
    const std::string good = builder.finish();
    ASSERT_TRUE(XtreamParseMemo::read(bytesOf(good)));
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"shorter than the count", good.substr(0, 3)},
        {"entries cut off", good.substr(0, 20)},
        {"results cut off", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(XtreamParseMemo::read(bytesOf(c.text))) << c.label;
}

TEST(XtreamParseMemo, ObjectKeysFollowEveryByte) {
    const std::string object =
        R"({"num":1,"name":"Das Erste HD","stream_id":20001,"stream_icon":"http:\/\/x"})";
    EXPECT_EQ(XtreamMemo::objectKey(object), XtreamMemo::objectKey(std::string(object)));
    std::vector<uint64_t> keys{XtreamMemo::objectKey(object), XtreamMemo::objectKey(""),
                               XtreamMemo::objectKey(object.substr(0, object.size() - 1))};
    for (size_t i = 0; i < object.size(); ++i) {
        std::string changed = object;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        keys.push_back(XtreamMemo::objectKey(changed));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(XtreamParseMemo, ContextFollowsEverythingTheParseReads) {
    const XtreamServer server{"http://h:8080", "user", "secret"};
    const uint64_t base = XtreamMemo::context("vod", 3, server, "[{\"category_id\":1}]");
    EXPECT_EQ(XtreamMemo::context("vod", 3, server, "[{\"category_id\":1}]"), base);
    const uint64_t others[] = {
        XtreamMemo::context("series", 3, server, "[{\"category_id\":1}]"),
        XtreamMemo::context("vod", 4, server, "[{\"category_id\":1}]"),
        XtreamMemo::context("vod", 3, {"http://h:8081", "user", "secret"}, "[{\"category_id\":1}]"),
        XtreamMemo::context("vod", 3, {"http://h:8080", "usr", "secret"}, "[{\"category_id\":1}]"),
        XtreamMemo::context("vod", 3, {"http://h:8080", "user", "new"}, "[{\"category_id\":1}]"),
        XtreamMemo::context("vod", 3, server, "[{\"category_id\":2}]"),
    };
    for (uint64_t other : others)
        EXPECT_NE(other, base);
}

TEST(XtreamParseMemo, ResultsReadBackAsWritten) {
    const XtreamMemo::ItemResult item{.id = "3:vod:500001", .hash = -2'000'000'000, .added = 1'700'000'000};
    EXPECT_EQ(XtreamMemo::decodeItem(XtreamMemo::encode(item)), item);

    XtreamMemo::LiveResult full;
    full.item.raw = XtreamLiveRaw{.sid = "20001",
                                  .name = "Das Erste HD",
                                  .grp = "DE",
                                  .logo = "",
                                  .epgId = " ard.de ",
                                  .num = 7,
                                  .archive = true,
                                  .catOrder = INT64_MAX,
                                  .archiveDays = 3,
                                  .adult = true};
    full.item.numGiven = true;
    full.facts = XtreamNameFacts{
        .adultGroup = true, .transcode = true, .split = "das erste", .joined = "das erste", .region = "de"};
    EXPECT_EQ(XtreamMemo::decodeLive(XtreamMemo::encode(full)), full);

    XtreamMemo::LiveResult bare;
    bare.item.raw = XtreamLiveRaw{.sid = "9", .name = "Kanal 9", .num = 4};
    const XtreamMemo::LiveResult back = XtreamMemo::decodeLive(XtreamMemo::encode(bare));
    EXPECT_FALSE(back.item.numGiven);
    EXPECT_EQ(back.item.raw.num, 0) << "a default number is not kept: it is the object's place";
    EXPECT_FALSE(back.item.raw.grp);
    EXPECT_FALSE(back.item.raw.logo);
    EXPECT_FALSE(back.item.raw.epgId);

    const std::string live = XtreamMemo::encode(full);
    EXPECT_THROW(XtreamMemo::decodeLive(live.substr(0, live.size() - 1)), std::out_of_range);
    EXPECT_THROW(XtreamMemo::decodeItem("short"), std::out_of_range);
}

} // namespace
