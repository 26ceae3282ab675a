/*
 * Checks the rules that turn raw track data into what is shown for a stream: language, forced
 * flag, codec text, channels and the one-line video and audio descriptions. Small builders make
 * the raw tracks, and tables run the edge cases through the rules. Track information comes first
 * where it has an answer, and the track's name fills in a language it lacks. The last test covers
 * the separate decision whether playback has visibly or audibly begun.
 */
#include "core/engine/TrackRules.h"

#include "tests/support/EngineValuePrinters.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// Packs the first letter into the lowest byte, so "mp4a" becomes 0x6134706D. The array of five
// accepts four characters plus the terminator, so a shorter code must be padded with a blank, as
// in "a52 ".
uint32_t code(const char (&letters)[5]) {
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the other letters where char is signed.
    return static_cast<uint32_t>(static_cast<unsigned char>(letters[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(letters[3])) << 24;
}

// Channels, rate and language are optional so that a missing value can be tested apart from a zero
// or an empty text.
TrackInfo audio(const char (&codec)[5], std::optional<int64_t> channels, std::optional<int64_t> rate,
                std::optional<std::string> language = std::nullopt,
                std::optional<std::string> description = std::nullopt) {
    TrackInfo info;
    info.type = TrackInfo::Type::audio;
    info.codec = code(codec);
    info.channels = channels;
    info.rate = rate;
    info.language = std::move(language);
    info.description = std::move(description);
    return info;
}

TrackInfo video(const char (&codec)[5], std::optional<int64_t> width, std::optional<int64_t> height) {
    TrackInfo info;
    info.type = TrackInfo::Type::video;
    info.codec = code(codec);
    info.width = width;
    info.height = height;
    return info;
}

TEST(TrackRulesTest, BracketLanguage) {
    struct Case {
        const char* name;
        std::optional<std::string> lang;
    };
    // The text runs from a "[" to the last "]". With two openings the last one counts, so "[a]
    // [b]" gives "b", while "[a] b]" keeps the inner bracket. Blanks and tabs are trimmed, and
    // nothing is found when the rest is empty or the last "]" stands before the "[".
    const Case cases[] = {
        {"Deutsch [ger]", "ger"},
        {"Audio [ en ]", "en"},
        {"Audio [\ten\t]", "en"},
        {"x [] y", std::nullopt},
        {"x [   ] y", std::nullopt},
        {"a ] b [", std::nullopt},
        {"[a] b]", "a] b"},
        {"[a] [b]", "b"},
        {"no brackets", std::nullopt},
        // Line breaks are not trimmed.
        {"x [\nen]", "\nen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackRules::bracketLang(c.name), c.lang) << c.name;
}

TEST(TrackRulesTest, FourCharacterCodes) {
    // A code of zero gives "?" instead of an empty text; blanks at either end of other codes are
    // trimmed.
    EXPECT_EQ(TrackRules::fourcc(0), "?");
    EXPECT_EQ(TrackRules::fourcc(code("mp4a")), "mp4a");
    EXPECT_EQ(TrackRules::fourcc(code("a52 ")), "a52");
    EXPECT_EQ(TrackRules::fourcc(code(" h26")), "h26");
    EXPECT_EQ(TrackRules::fourcc(code("h264")), "h264");
    // An invalid byte becomes the replacement character.
    EXPECT_EQ(TrackRules::fourcc(0x61616aff), "\uFFFDjaa");
}

TEST(TrackRulesTest, LanguageFromInformationBeforeName) {
    const std::vector<TrackInfo> none{audio("mp4a", 2, 48000)};
    EXPECT_EQ(TrackRules::meta(none, 0, 3, "Deutsch [ger]").lang, "ger");
    const std::vector<TrackInfo> deu{audio("mp4a", 2, 48000, "deu")};
    EXPECT_EQ(TrackRules::meta(deu, 0, 3, "Deutsch [ger]").lang, "deu");
    // A language that is present but empty counts as missing, so the bracket in the name is used
    // after all.
    const std::vector<TrackInfo> empty{audio("mp4a", 2, 48000, std::string())};
    EXPECT_EQ(TrackRules::meta(empty, 0, 3, "Deutsch [ger]").lang, "ger");
    EXPECT_EQ(TrackRules::meta(empty, 0, 3, "Deutsch").lang, std::nullopt);
}

TEST(TrackRulesTest, ForcedFromNameOrDescription) {
    struct Case {
        const char* name;
        std::optional<std::string> description;
        bool forced;
    };
    // Name and description are joined without a separator before the search, so "English for" and
    // "ced" together contain "forced". The capital in "Forced" makes no difference.
    const Case cases[] = {
        {"English Forced", std::nullopt, true}, {"English", "English (Forced)", true},
        {"English for", "ced", true}, // the name runs straight into the description
        {"English force", std::nullopt, false}, {"English", std::nullopt, false},
    };
    for (const auto& c : cases) {
        TrackInfo text;
        text.type = TrackInfo::Type::text;
        text.description = c.description;
        EXPECT_EQ(TrackRules::meta({text}, 0, 4, c.name).forced, c.forced) << c.name;
    }
}

TEST(TrackRulesTest, NthRealTrackTakesNthInformation) {
    // The entry with index -1 uses up no information, so index 3 takes the first audio track and 5
    // the second. Pairing by plain list position would hand "Disable" the German track and shift
    // the rest. The second track carries no language, so "eng" comes from its name.
    const TrackChoices choices{{-1, 3, 5}, {"Disable", "Deutsch", "English [eng]"}};
    const std::vector<TrackInfo> infos{audio("mp4a", 2, 48000, "ger"), audio("a52 ", 6, 48000)};
    const std::vector<MediaTrack> tracks = TrackRules::tracks(choices, infos, false);
    const std::vector<MediaTrack> expected{
        {-1, "Disable", std::nullopt, false, "", 0},
        {3, "Deutsch", "ger", false, "mp4a", 2},
        {5, "English [eng]", "eng", false, "a52", 6},
    };
    EXPECT_EQ(tracks, expected);
}

TEST(TrackRulesTest, TracksPastTheInformationGetNone) {
    const TrackChoices choices{{1, 2}, {"One", "Two [fr]"}};
    const std::vector<MediaTrack> tracks = TrackRules::tracks(choices, {audio("mp4a", 2, 48000)}, false);
    ASSERT_EQ(tracks.size(), 2u);
    // Without information the codec is "?" and the channels are 0, but the language can still be
    // read from the name.
    EXPECT_EQ(tracks[1], (MediaTrack{2, "Two [fr]", "fr", false, "?", 0}));
}

TEST(TrackRulesTest, PairsUpToTheShorterListAndSubtitlesHaveNoChannels) {
    // Whichever list is longer, its surplus entry is dropped instead of being paired with a
    // made-up partner.
    const TrackChoices threeNames{{1, 2}, {"a", "b", "c"}};
    EXPECT_EQ(TrackRules::tracks(threeNames, {}, false).size(), 2u);
    const TrackChoices threeIndexes{{1, 2, 3}, {"a", "b"}};
    EXPECT_EQ(TrackRules::tracks(threeIndexes, {}, false).size(), 2u);

    TrackInfo text;
    text.type = TrackInfo::Type::text;
    text.codec = code("subt");
    // Set to 2 on purpose: the 0 expected below then comes from asking for subtitles, not from a
    // missing value.
    text.channels = 2;
    const std::vector<MediaTrack> subtitles = TrackRules::tracks({{-1, 7}, {"Disable", "Sub"}}, {text}, true);
    ASSERT_EQ(subtitles.size(), 2u);
    EXPECT_EQ(subtitles[1].codec, "subt");
    EXPECT_EQ(subtitles[1].channels, 0);
}

TEST(TrackRulesTest, DescribesVideoAndAudioTracks) {
    StreamInfo info;
    // Audio tracks are joined with a comma in the order given, and the rate is shown in kHz, 48000
    // as 48.
    TrackRules::describeTracks({video("h264", 1920, 1080), audio("mp4a", 2, 48000), audio("a52 ", 6, 48000)},
                               info);
    EXPECT_EQ(info.video, "h264 1920\u00D71080");
    EXPECT_EQ(info.audio, "mp4a 2ch 48kHz, a52 6ch 48kHz");
}

TEST(TrackRulesTest, DescriptionsOfIncompleteTracks) {
    struct Case {
        std::vector<TrackInfo> infos;
        std::string video;
        std::string audio;
    };
    const std::string none = StreamInfo::notDescribed;
    TrackInfo subtitle;
    subtitle.type = TrackInfo::Type::text;
    TrackInfo unknown;
    unknown.codec = code("abcd");
    // The rate is cut to whole kHz, so 44100 shows as 44, and a missing one shows as 0. Without
    // channels the rate is left out too, and without a size a video track shows its codec alone.
    // Subtitle tracks and tracks of no set type add nothing, and a side with no track keeps the
    // undescribed text.
    const Case cases[] = {
        {{audio("mp4a", 2, std::nullopt)}, none, "mp4a 2ch 0kHz"},
        {{audio("mp4a", std::nullopt, 44100)}, none, "mp4a"},
        {{audio("mp4a", 1, 44100)}, none, "mp4a 1ch 44kHz"},
        {{video("mpgv", std::nullopt, std::nullopt)}, "mpgv", none},
        {{video("mpgv", 720, 576), subtitle, unknown}, "mpgv 720\u00D7576", none},
        {{}, none, none},
    };
    for (const auto& c : cases) {
        StreamInfo info;
        TrackRules::describeTracks(c.infos, info);
        EXPECT_EQ(info.video, c.video) << c.audio;
        EXPECT_EQ(info.audio, c.audio) << c.video;
    }
}

TEST(TrackRulesTest, FirstFrameEvidence) {
    struct Case {
        int64_t displayed;
        int64_t playedAudio;
        bool videoOutput;
        double position;
        bool evidence;
    };
    // One displayed picture is enough, even at position 0. Sound counts only when no video output
    // exists and the position is strictly past one second, so 1.01 passes and 1.0 does not.
    // Position alone, with nothing played, proves nothing.
    const Case cases[] = {
        {1, 0, true, 0.0, true},   {0, 5, false, 1.01, true}, // a radio stream past one second
        {0, 5, false, 1.0, false}, {0, 5, true, 3.0, false},  // sound plays but a picture is due
        {0, 0, false, 3.0, false},
    };
    for (const auto& c : cases) {
        StreamInfo info;
        info.displayedPictures = c.displayed;
        info.playedAudioBuffers = c.playedAudio;
        EXPECT_EQ(StreamInfo::firstFrameEvidence(info, c.videoOutput, c.position), c.evidence)
            << c.displayed << " " << c.playedAudio << " " << c.videoOutput << " " << c.position;
    }
}

} // namespace
} // namespace ondrel
