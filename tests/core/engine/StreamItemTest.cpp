/*
 * Checks stream items and stream information as plain values: kinds converted to text and back,
 * equality, hashing and reset values. An absent optional must differ from one that holds an empty
 * text or zero. The item comparisons change one field at a time on a copy of a shared base, so a
 * failure points at that field.
 */
#include "core/engine/StreamItem.h"

#include "core/engine/StreamInfo.h"
#include "tests/support/EngineValuePrinters.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(StreamItemTest, KindRawTexts) {
    using Kind = StreamItem::Kind;
    // The round trip covers the listed kinds; reading text back is exact in letter case, so "Live"
    // gives nothing.
    for (Kind kind : {Kind::live, Kind::movie, Kind::series, Kind::test})
        EXPECT_EQ(StreamItem::kindFromRaw(StreamItem::rawText(kind)), kind);
    EXPECT_EQ(StreamItem::rawText(Kind::series), "series");
    EXPECT_EQ(StreamItem::kindFromRaw("Live"), std::nullopt);
    EXPECT_EQ(StreamItem::kindFromRaw(""), std::nullopt);
}

TEST(StreamItemTest, EqualityAndHashCoverEveryFieldAndPresence) {
    const std::hash<StreamItem> hash;
    const StreamItem base{
        "42",         "Kanal Eins", "Live", StreamItem::Kind::live, "http://srv.example/live/u/p/42.ts",
        std::nullopt, std::nullopt};
    StreamItem same = base;
    EXPECT_EQ(base, same);
    EXPECT_EQ(hash(base), hash(same));

    StreamItem emptyNote = base;
    emptyNote.note = std::string();
    EXPECT_NE(base, emptyNote);
    // Unequal items may share a hash in general, so this asks for more than containers need: the
    // presence of the note has to enter the hash.
    EXPECT_NE(hash(base), hash(emptyNote));

    StreamItem otherKind = base;
    otherKind.kind = StreamItem::Kind::test;
    EXPECT_NE(base, otherKind);
    StreamItem withLogo = base;
    withLogo.logo = "http://srv.example/logo.png";
    EXPECT_NE(base, withLogo);
    StreamItem otherUrl = base;
    otherUrl.url = "http://srv.example/live/u/p/43.ts";
    EXPECT_NE(base, otherUrl);
}

TEST(StreamInfoTest, ResetValue) {
    const StreamInfo info;
    EXPECT_EQ(info.video, "\u2013");
    EXPECT_EQ(info.audio, "\u2013");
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
    StreamInfo a;
    // NaN is unequal even to itself, so code that detects changes by comparing would see one on
    // every look.
    a.observedBitrate = std::nan("");
    EXPECT_NE(a, a);
    StreamInfo b;
    b.firstFrameMs = 0;
    EXPECT_NE(b, StreamInfo{});
}

} // namespace
} // namespace ondrel
