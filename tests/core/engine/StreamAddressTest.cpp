#include "core/engine/StreamAddress.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StreamAddressTest, WellFormedAddresses) {
    struct Case {
        const char* text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"http://example.test:8080/live/u/p/1.ts", true},
        {"https://example.test/movie/u/p/9.mp4?token=a%20b", true},
        {"rtmp://10.0.0.1/app/stream", true},
        {"http://[::1]:8000/a.ts", true},
        {"udp://@239.0.0.1:1234", true},
        {"", false},
        {"example.test/live.ts", false},
        {"1http://example.test", false},
        {"http:", false},
        {"http://", false},
        {"http:///live.ts", false},
        {"http://example.test:80a/x", false},
        {"http://example.test/a b.ts", false},
        {"http://example.test/a\tb.ts", false},
        {"http://example.test/%4", false},
        {"http://example.test/%G1", false},
        {"http://example.test/a#b#c", false},
        {"http://example.test/\xC3\xA4.ts", false},
        {"http://example.test/{x}", false},
        {"http://[::1/a.ts", false},
        // Every network scheme the player is handed, in any letter case.
        {"rtsp://cam.example.test:554/stream1", true},
        {"rtp://@239.1.1.1:5004", true},
        {"mms://media.example.test/radio", true},
        {"HTTP://EXAMPLE.TEST/live/u/p/1.ts", true},
        {"Https://example.test/a.m3u8", true},
        {"RTMP://10.0.0.1/app/stream", true},
        {"uDp://@239.0.0.1:1234", true},
        // Each with a host.
        {"rtsp://", false},
        {"udp://@:1234", false},
        {"rtmp:///app/stream", false},
        {"mms://user@/radio", false},
        {"https:example.test/a.ts", false},
        {"rtp:@239.1.1.1:5004", false},
        // Local files and every other scheme are no addresses, however well they are written.
        {"file:///home/user/film.mkv", false},
        {"FILE:///home/user/film.mkv", false},
        {"file://localhost/home/user/film.mkv", false},
        {"ftp://example.test/film.mkv", false},
        {"smb://nas.example.test/films/a.mkv", false},
        {"javascript://example.test/%0Aalert(1)", false},
        {"data:video/mp2t;base64,AAAA", false},
        {"mailto:someone@example.test", false},
        {"vlc://quit", false},
        {"dvb://frequency=11954000", false},
        // A known scheme only as the start of a longer one.
        {"httpx://example.test/a.ts", false},
        {"https+file://example.test/a.ts", false},
        {"rtsps://cam.example.test/stream1", false},
        {"mmsh://media.example.test/radio", false},
        {"ud://example.test/a.ts", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamAddress::wellFormed(c.text), c.wellFormed) << c.text;
}

TEST(StreamAddressTest, LiveHlsAddressesAreAskedForAsTransportStreams) {
    struct Case {
        const char* text;
        const char* playable;
    };
    const Case cases[] = {
        {"http://tv.example.test:80/live/user/pass/42.m3u8",
         "http://tv.example.test:80/live/user/pass/42.ts"},
        {"rtsp://tv.example.test/live/42.m3u8", "rtsp://tv.example.test/live/42.ts"},
        // Both tests are exact in letter case.
        {"http://tv.example.test/live/user/pass/42.m3U8", "http://tv.example.test/live/user/pass/42.m3U8"},
        {"http://tv.example.test/Live/user/pass/42.m3u8", "http://tv.example.test/Live/user/pass/42.m3u8"},
        // The text must end with the extension: anything after it keeps the address.
        {"http://tv.example.test/live/user/pass/42.m3u8?t=9",
         "http://tv.example.test/live/user/pass/42.m3u8?t=9"},
        {"http://tv.example.test/live/user/pass/42.m3u8/", "http://tv.example.test/live/user/pass/42.m3u8/"},
        {"http://tv.example.test/live/user/pass/42.m3u8 ", "http://tv.example.test/live/user/pass/42.m3u8 "},
        // Without "/live/" nothing changes: films, episodes, "/live" lacking a slash.
        {"http://tv.example.test/movie/user/pass/7.m3u8", "http://tv.example.test/movie/user/pass/7.m3u8"},
        {"http://tv.example.test/live.m3u8", "http://tv.example.test/live.m3u8"},
        {"http://tv.example.test/xlive/7.m3u8", "http://tv.example.test/xlive/7.m3u8"},
        {"http://tv.example.test/live/user/pass/7.mp4", "http://tv.example.test/live/user/pass/7.mp4"},
        // "/live/" anywhere in the whole text counts, after the extension's place too.
        {"http://tv.example.test/play?src=/live/9/index.m3u8",
         "http://tv.example.test/play?src=/live/9/index.ts"},
        // Only the final ".m3u8" goes.
        {"http://tv.example.test/live/a.m3u8/b.m3u8", "http://tv.example.test/live/a.m3u8/b.ts"},
        // The rule reads the text only; it does not ask whether the text is an address.
        {"/live/.m3u8", "/live/.ts"},
        {".m3u8", ".m3u8"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamAddress::playable(c.text), c.playable) << c.text;
}

TEST(StreamAddressPartsTest, SplitsAnAddressWithoutItsAccount) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        const char* port;
        const char* path;
    };
    const Case cases[] = {
        {"http://u:p@tv.example:8080/live/u/p/1.ts?t=1#x", "http", "tv.example", "8080", "/live/u/p/1.ts"},
        {"https://h?x=/live/1.ts", "https", "h", "", ""},
        {"rtsp://[::1]:554/cam", "rtsp", "[::1]", "554", "/cam"},
        {"udp://@239.0.0.1:1234", "udp", "239.0.0.1", "1234", ""},
        {"no address", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const StreamAddress::Parts parts = StreamAddress::parts(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

} // namespace
} // namespace ondrel
