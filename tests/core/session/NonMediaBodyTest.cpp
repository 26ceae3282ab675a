#include "core/session/refusal/NonMediaBody.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

std::string tsBody(size_t size, bool secondSync) {
    std::string body(size, '\0');
    body[0] = '\x47';
    if (secondSync && size > 188) body[188] = '\x47';
    return body;
}

} // namespace

TEST(NonMediaBody, Classify) {
    struct Case {
        const char* label;
        std::optional<std::string> body;
        NonMediaBody::Cls expected;
    };
    const std::vector<Case> cases{
        {"no bytes", std::nullopt, NonMediaBody::Cls::empty},
        {"zero bytes", std::string(), NonMediaBody::Cls::empty},
        {"only blanks", std::string(" \t\r\n"), NonMediaBody::Cls::empty},
        {"byte-order mark then the HLS header in capitals",
         std::string("\xEF\xBB\xBF#EXTM3U\n#EXT-X-VERSION:3\n"), NonMediaBody::Cls::hlsText},
        {"a space then a doctype in capitals", std::string(" <!DOCTYPE html><p>x</p>"),
         NonMediaBody::Cls::html},
        {"<html> further in", std::string("Error\n<HTML><body>gone</body></HTML>"), NonMediaBody::Cls::html},
        {"<head> first", std::string("<head><title>x</title></head>"), NonMediaBody::Cls::html},
        {"a JSON object", std::string("{\"user_info\":{}}"), NonMediaBody::Cls::json},
        {"a JSON array", std::string("\n[1,2]"), NonMediaBody::Cls::json},
        {"maximum connections in any case", std::string("Your MAXIMUM Connections are used"),
         NonMediaBody::Cls::limit},
        {"an HTML page that names the connection limit", std::string("<html>Connection limit</html>"),
         NonMediaBody::Cls::limit},
        {"a JSON message about concurrent streams", std::string("{\"error\":\"concurrent streams\"}"),
         NonMediaBody::Cls::limit},
        {"the Turkish phrase", std::string("baglanti siniri asildi"), NonMediaBody::Cls::limit},
        {"an HLS playlist that mentions a limit", std::string("#EXTM3U\n#limit reached\n"),
         NonMediaBody::Cls::hlsText},
        {"0x47 and 187 further bytes", tsBody(188, false), NonMediaBody::Cls::tsBytes},
        {"two packets", tsBody(376, true), NonMediaBody::Cls::tsBytes},
        {"0x47 at 0 but not at 188", tsBody(400, false), NonMediaBody::Cls::other},
        {"plain text", std::string("Forbidden"), NonMediaBody::Cls::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NonMediaBody::name(NonMediaBody::classify(c.body)), NonMediaBody::name(c.expected))
            << c.label;
}

TEST(NonMediaBody, PathAndOtherContainerUrl) {
    EXPECT_EQ(NonMediaBody::path("http://h/a/b.ts?x=1#f"), "http://h/a/b.ts");
    EXPECT_EQ(NonMediaBody::path("http://h/a#f?x"), "http://h/a");
    struct Case {
        const char* label;
        std::string url;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"capital TS with a query", "http://h:8080/live/u/p/1.TS?token=AbC",
         "http://h:8080/live/u/p/1.m3u8?token=AbC"},
        {"m3u8 with a fragment", "http://h/Live/Ch.m3u8#start", "http://h/Live/Ch.ts#start"},
        {"capital M3U8", "http://h/x/Y.M3U8", "http://h/x/Y.ts"},
        {"another extension", "http://h/x/y.mp4?a.ts", std::nullopt},
        {"no extension", "http://h/live/u/p/1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NonMediaBody::otherContainerUrl(c.url), c.expected) << c.label;
}

TEST(NonMediaBody, Move) {
    using C = NonMediaBody::Cls;
    using M = NonMediaBody::Move;
    struct Case {
        const char* label;
        C cls;
        std::optional<std::string> url;
        M expected;
    };
    const std::vector<Case> cases{
        {"HLS text at a TS address", C::hlsText, "http://h/1.ts?q", M::otherContainer},
        {"TS bytes at an HLS address", C::tsBytes, "http://h/1.M3U8", M::otherContainer},
        {"HLS text at an HLS address", C::hlsText, "http://h/1.m3u8", M::none},
        {"TS bytes at a TS address", C::tsBytes, "http://h/1.ts", M::none},
        {"a limit at a TS address", C::limit, "http://h/1.ts", M::retryAfter2s},
        {"a limit without an address", C::limit, std::nullopt, M::retryAfter2s},
        {"HTML", C::html, "http://h/1.ts", M::none},
        {"empty", C::empty, "http://h/1.m3u8", M::none},
        {"HLS text at an address without extension", C::hlsText, "http://h/1", M::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NonMediaBody::move(c.cls, c.url), c.expected) << c.label;
}
