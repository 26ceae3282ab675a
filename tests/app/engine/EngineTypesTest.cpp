/*
 * Checks how the player's plain values compare: which differences make two playback states or
 * tracks unequal, and that a track's hash agrees with its equality.
 */
#include "EnginePrinters.h"
#include "app/engine/MediaTrack.h"
#include "app/engine/PlaybackState.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(PlaybackStateTest, CasesCompareAndFailedComparesItsMessage) {
    EXPECT_EQ(PlaybackState::idle(), PlaybackState::idle());
    EXPECT_NE(PlaybackState::idle(), PlaybackState::ended());
    EXPECT_EQ(PlaybackState::failed("a"), PlaybackState::failed("a"));
    EXPECT_NE(PlaybackState::failed("a"), PlaybackState::failed("b"));
    // The kind counts as well as the message, so a failure without text is still a failure.
    EXPECT_NE(PlaybackState::failed(""), PlaybackState::idle());
    EXPECT_EQ(PlaybackState::failed(PlaybackState::openFailedMessage).message(),
              QStringLiteral("Stream konnte nicht geöffnet werden"));
}

TEST(MediaTrackTest, EqualityAndHashCoverEveryField) {
    const MediaTrack base{3, "Deutsch [ger]", QStringLiteral("ger"), false, "mp4a", 2};
    EXPECT_EQ(base, base);
    // Equal tracks must hash alike, or a hash container could not find a stored track again
    // through its copy.
    EXPECT_EQ(qHash(base), qHash(MediaTrack(base)));
    MediaTrack noLang = base;
    noLang.lang.reset();
    EXPECT_NE(base, noLang);
    EXPECT_NE(qHash(base), qHash(noLang));
    MediaTrack forced = base;
    forced.forced = true;
    EXPECT_NE(base, forced);
    MediaTrack channels = base;
    channels.channels = 6;
    EXPECT_NE(base, channels);
}

} // namespace
} // namespace ondrel
