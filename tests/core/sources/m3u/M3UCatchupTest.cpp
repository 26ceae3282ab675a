/*
 * Checks both halves of M3U catch-up. parse turns the attributes of a playlist entry into an
 * archive depth and a source template, and url fills such a template with the times of a
 * programme. The two share one template form: the append: prefix that parse puts before a path is
 * what tells url to join it to the stream address. Times are fixed seconds, so expected addresses
 * can be written out in full.
 */
#include "core/sources/m3u/M3UCatchup.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using namespace ondrel;
using M3UCatchup::Info;

namespace {

// The programme lasts 1800 seconds and began 100,000 seconds before now. The duration and offset
// values expected below follow from these numbers.
constexpr int64_t start = 1700000000, end = 1700001800, now = 1700100000;
const std::string stream = "http://srv:8080/live/u/p/12.ts";

// Turns both sides of a comparison into text, so a failure shows days and source. No result prints
// as none, whereas a denial prints as 0 <no source>, which keeps the two apart.
std::string show(const std::optional<Info>& info) {
    if (!info) return "none";
    return std::to_string(info->days) + " " + info->source.value_or("<no source>");
}

} // namespace

// There are three outcomes: nullopt when nothing usable is offered, 0 days without a source when
// the entry denies catch-up, and otherwise a source with its days, -1 standing for unknown. A path
// source needs the append type, in any case of letters, and gets the append: prefix; query and
// absolute sources stay as they are. A template that could not be expanded later, such as one with
// {foo} or {offset:0}, is already dropped here.
TEST(M3UCatchup, ParseAttributes) {
    struct Case {
        const char* label;
        M3UAttrs attrs;
        std::optional<Info> expected;
    };
    // The first attribute that isn't blank settles the days, even if it can't be read: 7d gives -1
    // and tvg-rec is ignored, while two blanks let tvg-rec supply its 2. Zero and negative days
    // deny catch-up, with or without a source. The largest depth kept is 366, so 400 becomes -1,
    // not a denial.
    const Case cases[] = {
        {"default with days",
         {{"catchup", "default"}, {"catchup-days", "7"}, {"catchup-source", "http://srv/ts/{utc}/{lutc}.ts"}},
         Info{7, "http://srv/ts/{utc}/{lutc}.ts"}},
        {"append with query source",
         {{"catchup", "append"}, {"catchup-source", "?utc={start}&d={duration}"}},
         Info{-1, "?utc={start}&d={duration}"}},
        {"append with path source",
         {{"catchup", "append"}, {"catchup-source", "/shift/{start}.ts"}},
         Info{-1, "append:/shift/{start}.ts"}},
        {"append type in capitals",
         {{"catchup", "APPEND"}, {"catchup-source", "/s/{start}"}},
         Info{-1, "append:/s/{start}"}},
        {"catchup-type is the second name",
         {{"catchup-type", "append"}, {"catchup-source", "/s/{start}"}},
         Info{-1, "append:/s/{start}"}},
        {"append with absolute source stays",
         {{"catchup", "append"}, {"catchup-source", "http://x/{start}"}},
         Info{-1, "http://x/{start}"}},
        {"default with path source fails the sample",
         {{"catchup", "default"}, {"catchup-source", "/x/{start}"}},
         std::nullopt},
        {"none denies", {{"catchup", "none"}, {"catchup-source", "http://x/{start}"}}, Info{0, std::nullopt}},
        {"off denies", {{"catchup", "Off"}, {"catchup-source", "http://x/{start}"}}, Info{0, std::nullopt}},
        {"0 denies", {{"catchup", "0"}, {"catchup-source", "http://x/{start}"}}, Info{0, std::nullopt}},
        {"days 0 deny whatever the type",
         {{"catchup", "default"}, {"catchup-days", "0"}, {"catchup-source", "http://x/{start}"}},
         Info{0, std::nullopt}},
        {"negative days deny", {{"catchup-days", "-3"}}, Info{0, std::nullopt}},
        {"days 7d are unknown and tvg-rec is not read",
         {{"catchup-days", "7d"}, {"tvg-rec", "3"}, {"catchup-source", "http://x/{start}"}},
         Info{-1, "http://x/{start}"}},
        {"tvg-rec alone",
         {{"tvg-rec", "3"}, {"catchup-source", "http://x/{start}"}},
         Info{3, "http://x/{start}"}},
        {"timeshift alone",
         {{"timeshift", " 5 "}, {"catchup-source", "http://x/{start}"}},
         Info{5, "http://x/{start}"}},
        {"blank days fall through to tvg-rec",
         {{"catchup-days", "  "}, {"tvg-rec", "2"}, {"catchup-source", "http://x"}},
         Info{2, "http://x"}},
        {"signed days", {{"catchup-days", "+5"}, {"catchup-source", "http://x"}}, Info{5, "http://x"}},
        {"400 days are unknown",
         {{"catchup-days", "400"}, {"catchup-source", "http://x/{start}"}},
         Info{-1, "http://x/{start}"}},
        {"366 days are kept",
         {{"catchup-days", "366"}, {"catchup-source", "http://x"}},
         Info{366, "http://x"}},
        {"source without type or placeholders",
         {{"catchup-source", " http://x/archive.m3u8 "}},
         Info{-1, "http://x/archive.m3u8"}},
        {"days without source", {{"catchup-days", "7"}}, std::nullopt},
        {"type without source", {{"catchup", "default"}, {"catchup-days", "7"}}, std::nullopt},
        {"unknown placeholder", {{"catchup-source", "http://x/{foo}"}}, std::nullopt},
        {"offset divisor 0", {{"catchup-source", "http://x/{offset:0}"}}, std::nullopt},
        {"other scheme is not offered",
         {{"catchup", "default"}, {"catchup-source", "rtsp://x/{start}"}},
         std::nullopt},
        {"file scheme is not offered", {{"catchup-source", "file:///etc/{start}"}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(M3UCatchup::parse(c.attrs)), show(c.expected)) << c.label;
}

// A template that can't be filled completely gives nullopt, so no address with a leftover brace or
// placeholder is ever requested from a server.
TEST(M3UCatchup, ExpandTemplates) {
    struct Case {
        const char* label;
        std::string streamUrl;
        std::optional<std::string> source;
        std::optional<std::string> expected;
    };
    // {offset} is now minus start, 100000, and {offset:60} divides it as whole numbers: 1666, the
    // remainder dropped. Names must keep their case because {m} is the month and {M} the minute,
    // here 11 and 13. The scheme is judged on the finished address: a query source has none of its
    // own and is refused when the stream it is appended to is rtmp, while HTTPS in capitals passes
    // unchanged.
    const Case cases[] = {
        {"absolute", stream, "http://srv/ts/{utc}/{lutc}.ts", "http://srv/ts/1700000000/1700100000.ts"},
        {"query appended", stream, "?utc={start}&d={duration}", stream + "?utc=1700000000&d=1800"},
        {"ampersand appended", stream, "&s={utcend}", stream + "&s=1700001800"},
        {"append prefix", stream, "append:/shift/{start}.ts", stream + "/shift/1700000000.ts"},
        {"dollar form", stream, "http://x/${start}-{start}", "http://x/1700000000-1700000000"},
        {"now names", stream, "http://x/{now}/{timestamp}", "http://x/1700100000/1700100000"},
        {"offset", stream, "http://x/{offset}", "http://x/100000"},
        {"offset divided", stream, "http://x/{offset:60}", "http://x/1666"},
        {"offset divisor negative", stream, "http://x/{offset:-5}", std::nullopt},
        {"offset divisor not a number", stream, "http://x/{offset:}", std::nullopt},
        {"date fields in UTC", stream, "http://x/{Y}-{m}-{d} {H}:{M}:{S}", "http://x/2023-11-14 22:13:20"},
        {"unknown name", stream, "http://x/{foo}", std::nullopt},
        {"names match with case", stream, "http://x/{START}", std::nullopt},
        {"leftover closing brace", stream, "http://x/{start}}", std::nullopt},
        {"leftover opening brace", stream, "http://x/{{start}", std::nullopt},
        {"relative without append", stream, "/x/{start}", std::nullopt},
        {"no source", stream, std::nullopt, std::nullopt},
        {"https kept", stream, "HTTPS://x/{start}", "HTTPS://x/1700000000"},
        {"other scheme refused", stream, "rtmp://x/{start}", std::nullopt},
        {"javascript refused", stream, "javascript://x/{start}", std::nullopt},
        {"appended to a stream of another scheme", "rtmp://srv/live/1", "?t={start}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M3UCatchup::url(c.streamUrl, c.source, start, end, now), c.expected) << c.label;
}

TEST(M3UCatchup, DateFieldsIgnoreTheLocalZone) {
    const char* old = std::getenv("TZ");
    // The value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    std::string saved = old ? old : "";
    // Tokyo is nine hours ahead of UTC, so local time would give 2023111507 where 2023111422 is
    // expected.
    setenv("TZ", "Asia/Tokyo", 1);
    // Makes the C library read TZ again; without it the conversion could still use the previous
    // zone and the test would prove nothing.
    tzset();
    auto url = M3UCatchup::url(stream, "http://x/{Y}{m}{d}{H}", start, end, now);
    // A variable that didn't exist before has to be removed again, since an empty TZ isn't the
    // same as an unset one.
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(url, "http://x/2023111422");
}
