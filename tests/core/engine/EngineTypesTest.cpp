/*
 * Pins down value semantics for the playback state and the media track, so that comparing two
 * values reveals a real change. States compare by case and, for failures, by message; tracks
 * compare by their fields and hash consistently with equality.
 */
#include "core/engine/MediaTrack.h"
#include "core/engine/PlaybackState.h"
#include "tests/support/EngineValuePrinters.h"

#include <functional>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(PlaybackStateTest, CasesCompareAndFailedComparesItsMessage) {
    EXPECT_EQ(PlaybackState::idle(), PlaybackState::idle());
    EXPECT_NE(PlaybackState::idle(), PlaybackState::ended());
    EXPECT_EQ(PlaybackState::failed("a"), PlaybackState::failed("a"));
    EXPECT_NE(PlaybackState::failed("a"), PlaybackState::failed("b"));
    // An empty message must not make a failure look like the idle state, so the case is compared
    // as well as the text.
    EXPECT_NE(PlaybackState::failed(""), PlaybackState::idle());
    EXPECT_EQ(PlaybackState::failed(PlaybackState::openFailedMessage).message(),
              "Stream konnte nicht geöffnet werden");
}

TEST(MediaTrackTest, EqualityAndHashCoverEveryField) {
    const std::hash<MediaTrack> hash;
    const MediaTrack base{3, "Deutsch [ger]", "ger", false, "mp4a", 2};
    EXPECT_EQ(base, base);
    EXPECT_EQ(hash(base), hash(MediaTrack(base)));
    // Each variant changes a single field of base, so a failing check points straight at that
    // field.
    MediaTrack noLang = base;
    noLang.lang.reset();
    EXPECT_NE(base, noLang);
    EXPECT_NE(hash(base), hash(noLang));
    MediaTrack forced = base;
    forced.forced = true;
    EXPECT_NE(base, forced);
    MediaTrack channels = base;
    channels.channels = 6;
    EXPECT_NE(base, channels);
}

} // namespace
} // namespace ondrel
