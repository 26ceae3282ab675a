/*
 * Checks the value rules that streams rest on: how an address becomes the one to be played, how a
 * kind turns into text and back, and when two items or two info records count as equal. Each test
 * builds its values in place and compares them directly, so no player, server or event loop takes
 * part.
 */
#include "app/engine/StreamItem.h"

#include "EnginePrinters.h"
#include "app/engine/StreamInfo.h"
#include "app/engine/StreamURL.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StreamURLTest, LiveHlsAddressesAreAskedForAsTransportStreams) {
    struct Case {
        const char* url;
        const char* playable;
    };
    // Only the ending changes, and only when "/live/" stands in the text: 123.m3u8 becomes 123.ts
    // there, while the same ending under /movie/ or /series/ stays as it is.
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

TEST(StreamItemTest, KindRawTexts) {
    using Kind = StreamItem::Kind;
    // The round trip holds only if the four texts differ and the parser knows each of them.
    for (Kind kind : {Kind::live, Kind::movie, Kind::series, Kind::test})
        EXPECT_EQ(StreamItem::kindFromRaw(StreamItem::rawText(kind)), kind);
    EXPECT_EQ(StreamItem::rawText(Kind::series), "series");
    // Reading is exact: a capital letter or an empty text gives no kind, not a default one.
    EXPECT_EQ(StreamItem::kindFromRaw("Live"), std::nullopt);
    EXPECT_EQ(StreamItem::kindFromRaw(""), std::nullopt);
}

TEST(StreamItemTest, EqualityAndHashCoverEveryFieldAndPresence) {
    const StreamItem base{
        "42",         "Kanal Eins", "Live", StreamItem::Kind::live, QUrl("http://srv.example/live/u/p/42.ts"),
        std::nullopt, std::nullopt};
    StreamItem same = base;
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));
    EXPECT_EQ(std::hash<StreamItem>{}(base), qHash(base));

    // A null QString inside the optional is still a note that is present, so it must differ from
    // nullopt in the hash as well as in the comparison.
    StreamItem emptyNote = base;
    emptyNote.note = QString();
    EXPECT_NE(base, emptyNote);
    EXPECT_NE(qHash(base), qHash(emptyNote));

    StreamItem otherKind = base;
    otherKind.kind = StreamItem::Kind::test;
    EXPECT_NE(base, otherKind);
    StreamItem withLogo = base;
    withLogo.logo = QUrl("http://srv.example/logo.png");
    EXPECT_NE(base, withLogo);
    StreamItem otherUrl = base;
    otherUrl.url = QUrl("http://srv.example/live/u/p/43.ts");
    EXPECT_NE(base, otherUrl);
}

TEST(StreamInfoTest, ResetValue) {
    const StreamInfo info;
    EXPECT_EQ(info.video, QStringLiteral("\u2013"));
    EXPECT_EQ(info.audio, QStringLiteral("\u2013"));
    EXPECT_EQ(info.firstFrameMs, std::nullopt);
    EXPECT_EQ(info.bufferAhead, std::nullopt);
    EXPECT_EQ(info.displayedPictures + info.lostPictures + info.decodedAudio + info.playedAudioBuffers +
                  info.readBytes + info.stalls,
              0);
    EXPECT_EQ(info.observedBitrate, 0);
    EXPECT_EQ(info.videoW, 0);
    EXPECT_EQ(info.videoH, 0);
}

TEST(StreamInfoTest, NaNNeverComparesEqual) {
    // NaN is unequal to itself, so a record that holds one differs even from itself.
    StreamInfo a;
    a.observedBitrate = std::nan("");
    EXPECT_NE(a, a);
    // A first frame at 0 ms is a measured value and must stay apart from the unset nullopt of a
    // fresh record.
    StreamInfo b;
    b.firstFrameMs = 0;
    EXPECT_NE(b, StreamInfo{});
}

} // namespace
} // namespace ondrel
