/*
 * Checks the rules that select a playback engine from a URL, a stored preference and an earlier
 * failure, together with the helpers that read HTTP codes and normalise codec names. The chosen
 * kind then feeds the display routing, which picks the phone or the external screen as target, and
 * that target decides which screen size is used for fitting. Most rules are written as tables,
 * where each row isolates one condition.
 */
#include "core/engine/EngineChoice.h"

#include "core/engine/ExternalDisplayRouting.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using EngineChoice::Kind;

TEST(EngineChoiceTest, PickTable) {
    struct Case {
        const char* url;
        std::optional<std::string> pref;
        bool avFailed;
        Kind expected;
    };
    // The preference "vlc" overrides a URL that would otherwise go to av, while an unknown
    // preference such as "anything" changes nothing. A failed av attempt also turns such a URL to
    // vlc. The extension comes from the decoded path without its query: "12.mp4?token=a.ts" counts
    // as mp4 and a trailing slash is ignored. "%2Emov" decodes to ".mov", a name with nothing
    // before the dot, so it has no extension, whereas "a%2Emov" does. A host ending in ".mp4" is
    // not a path, and a bare file path without a scheme goes to vlc.
    const Case cases[] = {
        {"HTTPS://cdn.example.com/live/INDEX.M3U8", std::nullopt, false, Kind::av},
        {"https://cdn.example.com/live/index.m3u8", "vlc", false, Kind::vlc},
        {"https://cdn.example.com/live/index.m3u8", "av", false, Kind::av},
        {"https://cdn.example.com/live/index.m3u8", "anything", false, Kind::av},
        {"https://cdn.example.com/live/index.m3u8", std::nullopt, true, Kind::vlc},
        {"http://host/movie/u/p/12.mp4?token=a.ts", std::nullopt, false, Kind::av},
        {"http://host/movie/12.mkv", std::nullopt, false, Kind::vlc},
        {"http://host/live/u/p/12.ts", std::nullopt, false, Kind::vlc},
        {"http://host/live/u/p/12", std::nullopt, false, Kind::vlc},
        {"http://host/film.m4v/", std::nullopt, false, Kind::av},
        {"http://host/%2Emov", std::nullopt, false, Kind::vlc},
        {"http://host/a%2Emov", std::nullopt, false, Kind::av},
        {"http://host.mp4", std::nullopt, false, Kind::vlc},
        {"rtmp://host/app/stream.mp4", std::nullopt, false, Kind::vlc},
        {"file:///home/u/Film.MOV", std::nullopt, false, Kind::av},
        {"/home/u/film.mov", std::nullopt, false, Kind::vlc},
        {"", std::nullopt, false, Kind::vlc},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineChoice::pick(c.url, c.pref, c.avFailed), c.expected)
            << c.url << " pref=" << c.pref.value_or("-") << " avFailed=" << c.avFailed;
}

TEST(EngineChoiceTest, KindRawValues) {
    EXPECT_EQ(EngineChoice::rawValue(Kind::av), "av");
    EXPECT_EQ(EngineChoice::kindFromRaw("vlc"), Kind::vlc);
    // Raw names are matched with their exact case, unlike the URL extensions above.
    EXPECT_EQ(EngineChoice::kindFromRaw("VLC"), std::nullopt);
    // The key is spelled out because a preference saved under one name would not be found under
    // another.
    EXPECT_EQ(EngineChoice::prefKey, "playback_engine");
}

TEST(EngineChoiceTest, HttpCodeTable) {
    struct Case {
        int64_t status;
        std::optional<std::string> comment;
        std::optional<int> expected;
    };
    // A status of 404 or 599 is taken directly, even when the comment names another code. With
    // 200, 0 or 600 the comment is searched instead. There the number must follow "HTTP" or
    // "status code" with just a separator between, so "http error: 502" yields nothing. It must
    // also be an error code of exactly three digits, which rules out 301 and 4040.
    const Case cases[] = {
        {404, "Status Code: 503", 404},
        {599, std::nullopt, 599},
        {200, "Status Code: 503", 503},
        {0, "HTTP 403 Forbidden", 403},
        {0, "http: 502", 502},
        {0, "http error: 502", std::nullopt},
        {0, "HTTP status 500", std::nullopt},
        {0, "HTTP/1.1 404 Not Found", std::nullopt},
        {0, "HTTP 4040", std::nullopt},
        {0, "HTTP 404", 404},
        {0, "status code=410.", 410},
        {0, "HTTP 301", std::nullopt},
        {0, std::nullopt, std::nullopt},
        {600, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineChoice::httpCode(c.status, c.comment), c.expected)
            << c.status << " " << c.comment.value_or("<none>");
}

TEST(EngineChoiceTest, CodecNameTable) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Names are trimmed and lower-cased before the alias lookup, so " AVC1 " becomes "h264". A
    // name without an alias passes through in lower case, and one that is blank after trimming
    // becomes "?".
    const Case cases[] = {
        {" AVC1 ", "h264"}, {"avc3", "h264"}, {"hvc1", "hevc"}, {"HEV1", "hevc"},
        {"ac-3", "a52"},    {"EC-3", "eac3"}, {"aac", "mp4a"},  {"opus", "opus"},
        {"Opus", "opus"},   {"", "?"},        {"   ", "?"},     {"\tmp4v\n", "mp4v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineChoice::vlcCodecName(c.name), c.expected) << "[" << c.name << "]";
}

TEST(ExternalDisplayRoutingTest, SurfaceTargetAndPlaceholder) {
    using ExternalDisplayRouting::Target;
    // The external target needs the vlc kind and both flags; each of the next three lines removes
    // one of these conditions and falls back to the phone.
    EXPECT_EQ(ExternalDisplayRouting::surfaceTarget(Kind::vlc, true, true), Target::external);
    EXPECT_EQ(ExternalDisplayRouting::surfaceTarget(Kind::av, true, true), Target::phone);
    EXPECT_EQ(ExternalDisplayRouting::surfaceTarget(Kind::vlc, false, true), Target::phone);
    EXPECT_EQ(ExternalDisplayRouting::surfaceTarget(Kind::vlc, true, false), Target::phone);
    EXPECT_TRUE(ExternalDisplayRouting::showsPhonePlaceholder(Target::external));
    EXPECT_FALSE(ExternalDisplayRouting::showsPhonePlaceholder(Target::phone));
}

TEST(ExternalDisplayRoutingTest, FitScreen) {
    using ExternalDisplayRouting::ScreenSize;
    using ExternalDisplayRouting::Target;
    const ScreenSize phone{390, 844};
    const ScreenSize tv{1920, 1080};
    EXPECT_EQ(ExternalDisplayRouting::fitScreen(Target::external, phone, tv), tv);
    // A screen size with a zero or negative side is treated like an absent one, so fitting never
    // works with an unusable external size.
    EXPECT_EQ(ExternalDisplayRouting::fitScreen(Target::external, phone, ScreenSize{0, 1080}), phone);
    EXPECT_EQ(ExternalDisplayRouting::fitScreen(Target::external, phone, ScreenSize{1920, -1}), phone);
    EXPECT_EQ(ExternalDisplayRouting::fitScreen(Target::external, phone, std::nullopt), phone);
    // The target decides first: a valid external size is ignored while the picture is on the
    // phone.
    EXPECT_EQ(ExternalDisplayRouting::fitScreen(Target::phone, phone, tv), phone);
}

} // namespace
} // namespace ondrel
