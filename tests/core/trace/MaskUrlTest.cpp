#include "core/trace/Trace.h"

#include <gtest/gtest.h>

namespace ondrel::trace {
namespace {

TEST(MaskUrlTest, HidesAccountInEveryAddressForm) {
    struct Case {
        const char* url;
        const char* masked;
    };
    const Case cases[] = {
        {"http://srv.example:8080/live/alice/s3cret/123.m3u8",
         "http://srv.example:8080/live/***/***/123.m3u8"},
        {"http://srv.example/movie/alice/s3cret/77.mkv", "http://srv.example/movie/***/***/77.mkv"},
        {"https://srv.example/series/alice/s3cret/9001.mp4", "https://srv.example/series/***/***/9001.mp4"},
        {"http://srv.example/timeshift/alice/s3cret/60/2023-11-14:23-13/123.ts",
         "http://srv.example/timeshift/***/***/60/2023-11-14:23-13/123.ts"},
        {"http://srv.example:80/alice/s3cret/123", "http://srv.example:80/***/***/123"},
        {"http://srv.example/alice/s3cret/123.ts", "http://srv.example/***/***/123.ts"},
        // An account with an empty user name still hides its password.
        {"http://srv.example//s3cret/5", "http://srv.example/***/***/5"},
        {"http://srv.example/get.php?username=alice&password=s3cret&type=m3u_plus",
         "http://srv.example/get.php?***"},
        {"http://srv.example/player_api.php?username=alice&password=s3cret&action=get_live_streams",
         "http://srv.example/player_api.php?***"},
        {"http://srv.example/xmltv.php?username=alice&password=s3cret", "http://srv.example/xmltv.php?***"},
        {"http://alice:s3cret@srv.example/list.m3u", "http://***:***@srv.example/list.m3u"},
        {"http://alice@srv.example/list.m3u", "http://***@srv.example/list.m3u"},
        // A base address with a path of its own still has its account hidden.
        {"http://srv.example/panel/live/alice/s3cret/1.ts", "http://srv.example/panel/live/***/***/1.ts"},
        // Cut-short addresses: whatever follows the kind is masked.
        {"http://srv.example/live/alice", "http://srv.example/live/***"},
        {"http://srv.example/live/alice/s3cret", "http://srv.example/live/***/***"},
        {"http://srv.example/LIVE/alice/s3cret/1.ts", "http://srv.example/LIVE/***/***/1.ts"},
        // A user name with "@" stays in the path, not taken for user information.
        {"http://srv.example/live/a@b.example/s3cret/1.ts", "http://srv.example/live/***/***/1.ts"},
        {"http://srv.example/live/alice/s3cret/1.ts#frag", "http://srv.example/live/***/***/1.ts"},
        {"http://srv.example:8080/hls/alice/s3cret/123/index.m3u8",
         "http://srv.example:8080/hls/***/***/123/index.m3u8"},
        {"http://srv.example/stream.ts;password=s3cret", "http://srv.example/stream.ts;password=***"},
        {"http://srv.example/live.m3u8;user=alice;password=s3cret;alice",
         "http://srv.example/live.m3u8;user=***;password=***;***"},
        {"http://srv.example/a;alice/b.ts", "http://srv.example/a;***/b.ts"},
        {"//alice:s3cret@srv.example/list.m3u", "//***:***@srv.example/list.m3u"},
        {"//alice@srv.example/live/alice/s3cret/1.ts", "//***@srv.example/live/***/***/1.ts"},
        // The short live form with a file below the id, or a trailing slash.
        {"http://srv.example/alice/s3cret/123/index.m3u8", "http://srv.example/***/***/123/index.m3u8"},
        {"http://srv.example/alice/s3cret/1.ts/", "http://srv.example/***/***/1.ts/"},
        // A raw "/" inside the password does not end the account.
        {"//alice:s3/cret@srv.example", "//***:***@srv.example"},
        {"http://alice:s3/cr@et@srv.example/list.m3u", "http://***:***@srv.example/list.m3u"},
        {"http://alice:s3cret/@srv.example/live/alice/s3cret/1.ts",
         "http://***:***@srv.example/live/***/***/1.ts"},
        // The account before the kind, behind a path of the server's own.
        {"http://srv.example/auth/alice/s3cret/live/1.ts", "http://srv.example/auth/***/***/live/1.ts"},
        // A port, or a bracketed host, is no password: an "@" further on stays in the path.
        {"http://srv.example:8080/live/a@b.example/s3cret/1.ts", "http://srv.example:8080/live/***/***/1.ts"},
        {"http://[::1]:8080/live/a@b.example/s3cret/1.ts", "http://[::1]:8080/live/***/***/1.ts"},
        // Addresses that carry no account stay as they are.
        {"http://cdn.example/epg/guide/today.xml", "http://cdn.example/epg/guide/today.xml"},
        {"http://cdn.example/list.m3u", "http://cdn.example/list.m3u"},
        {"http://cdn.example", "http://cdn.example"},
        {"http://cdn.example/a.m3u?token=abc", "http://cdn.example/a.m3u?***"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskUrl(c.url), c.masked) << c.url;
        const std::string masked = maskUrl(c.url);
        EXPECT_EQ(masked.find("alice"), std::string::npos) << c.url;
        EXPECT_EQ(masked.find("s3cret"), std::string::npos) << c.url;
    }
}

} // namespace
} // namespace ondrel::trace
