/*
 * Checks how the body of an update answer is decoded into an `UpdateInfo`. The decoder gives a
 * complete value or nothing: code, name and address are required with their exact JSON types, and
 * only the size may be absent.
 */
#include "core/update/UpdateInfo.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(UpdateInfoTest, DecodingTable) {
    struct Case {
        const char* label;
        const char* body;
        std::optional<UpdateInfo> expected;
    };
    // Types are checked, values are not: -1 and empty texts decode. A missing or null size gives
    // an empty optional, but a size of the wrong type rejects the whole answer. The code must be
    // written as an integer, so even 42.0 fails. 9223372036854775807 is the largest signed 64-bit
    // value; one more must be refused rather than wrap round or lose digits.
    const Case cases[] = {
        {"all four", R"({"versionCode":42,"versionName":"2.1","sizeBytes":1000,"url":"https://u/p.tar.gz"})",
         UpdateInfo{42, "2.1", 1000, "https://u/p.tar.gz"}},
        {"no size", R"({"versionCode":42,"versionName":"2.1","url":"https://u"})",
         UpdateInfo{42, "2.1", {}, "https://u"}},
        {"null size", R"({"versionCode":42,"versionName":"2.1","sizeBytes":null,"url":"https://u"})",
         UpdateInfo{42, "2.1", {}, "https://u"}},
        {"other members ignored", R"({"versionCode":-1,"versionName":"","url":"","notes":[1,2]})",
         UpdateInfo{-1, "", {}, ""}},
        {"largest code", R"({"versionCode":9223372036854775807,"versionName":"x","url":"u"})",
         UpdateInfo{INT64_MAX, "x", {}, "u"}},
        {"code as text", R"({"versionCode":"42","versionName":"2.1","url":"https://u"})", std::nullopt},
        {"code as fraction", R"({"versionCode":42.5,"versionName":"2.1","url":"https://u"})", std::nullopt},
        {"code written with a point", R"({"versionCode":42.0,"versionName":"2.1","url":"https://u"})",
         std::nullopt},
        {"code beyond 64 bits", R"({"versionCode":9223372036854775808,"versionName":"x","url":"u"})",
         std::nullopt},
        {"code missing", R"({"versionName":"2.1","url":"https://u"})", std::nullopt},
        {"name missing", R"({"versionCode":42,"url":"https://u"})", std::nullopt},
        {"name as number", R"({"versionCode":42,"versionName":2.1,"url":"https://u"})", std::nullopt},
        {"url missing", R"({"versionCode":42,"versionName":"2.1"})", std::nullopt},
        {"url null", R"({"versionCode":42,"versionName":"2.1","url":null})", std::nullopt},
        {"size as text", R"({"versionCode":42,"versionName":"2.1","sizeBytes":"1000","url":"u"})",
         std::nullopt},
        {"array", R"([{"versionCode":42,"versionName":"2.1","url":"u"}])", std::nullopt},
        {"not JSON", "<html>500</html>", std::nullopt},
        {"empty", "", std::nullopt},
        {"cut off", R"({"versionCode":42,"versionName":"2.1","url":"u")", std::nullopt},
    };
    // A body that is no JSON, or is cut off, must give an empty result too; an exception escaping
    // from here would fail the test.
    for (const auto& c : cases)
        EXPECT_EQ(decodeUpdateInfo(c.body), c.expected) << c.label;
}

} // namespace
} // namespace ondrel
