#include "app/engine/StreamURL.h"

#include "EnginePrinters.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StreamURLTest, LiveHlsAddressesAreAskedForAsTransportStreams) {
    struct Case {
        const char* url;
        const char* playable;
    };
    const Case cases[] = {
        {"http://srv.example:8080/live/a/b/123.m3u8", "http://srv.example:8080/live/a/b/123.ts"},
        {"https://srv.example/live/a/b/123.m3u8", "https://srv.example/live/a/b/123.ts"},
        // Exact letter case only.
        {"http://srv.example/live/a/b/123.M3U8", "http://srv.example/live/a/b/123.M3U8"},
        {"http://srv.example/LIVE/a/b/123.m3u8", "http://srv.example/LIVE/a/b/123.m3u8"},
        // A query or fragment after the extension keeps the address.
        {"http://srv.example/live/a/b/123.m3u8?token=1", "http://srv.example/live/a/b/123.m3u8?token=1"},
        {"http://srv.example/live/a/b/123.m3u8#x", "http://srv.example/live/a/b/123.m3u8#x"},
        {"http://srv.example/movie/a/b/1.m3u8", "http://srv.example/movie/a/b/1.m3u8"},
        {"http://srv.example/series/a/b/1.m3u8", "http://srv.example/series/a/b/1.m3u8"},
        {"http://srv.example/live/a/b/123.ts", "http://srv.example/live/a/b/123.ts"},
        // "/live/" counts anywhere in the text, here in the query.
        {"http://srv.example/hls?from=/live/x/index.m3u8", "http://srv.example/hls?from=/live/x/index.ts"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreamURL::playable(QUrl(QString::fromUtf8(c.url))), QUrl(QString::fromUtf8(c.playable)))
            << c.url;
    }
}

// The rule reads the URL's fully encoded text, so what the URL holds decoded is rewritten
// in its encoded form, and the rewritten URL keeps that form.
TEST(StreamURLTest, TheFullyEncodedTextIsWhatIsRewritten) {
    struct Case {
        const char* url;
        const char* playableText;
    };
    const Case cases[] = {
        {"http://srv.example/live/k\u00e4se/1.m3u8", "http://srv.example/live/k%C3%A4se/1.ts"},
        {"http://srv.example/live/a b/1.m3u8", "http://srv.example/live/a%20b/1.ts"},
        {"http://srv.example/live/a/1.m3u8?q=\u00e4", "http://srv.example/live/a/1.m3u8?q=%C3%A4"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreamURL::playable(QUrl(QString::fromUtf8(c.url))).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.playableText))
            << c.url;
    }
}

} // namespace
} // namespace ondrel
