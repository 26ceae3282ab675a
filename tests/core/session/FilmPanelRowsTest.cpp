/*
 * Checks the panels shown beside a playing film or series: the list of episodes or films, the
 * subtitles and the audio tracks. Sessions come from the base fixture, PanelRows turns a session's
 * state into a title and rows, and the tests compare the rows' ids, labels, details, headers and
 * marks. The text lookup is passed in as a function and returns the key itself, so no expectation
 * depends on a translation. Tracks reach a session through the engine's first picture, so the
 * track panels are read after start() and playsWith().
 */
#include "core/session/vod/FilmPanelRows.h"

#include "tests/core/session/VodSessionSupport.h"

#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

using ::testing::ElementsAre;

// Keys come back in angle brackets; the runtime formats keep their integer placeholders.
std::string text(std::string_view key) {
    // Hours and minutes go to both formats in that order, so the short one picks the second
    // argument: 2700 seconds are 0 h 45 min and give "45 min".
    if (key == "I18n.runtime.m") return "%2$d min";
    if (key == "I18n.runtime.h") return "%d h %d min";
    if (key == "I18n.rememberSubFor" || key == "I18n.rememberSubHint") return "<" + std::string(key) + " %@>";
    return "<" + std::string(key) + ">";
}

// The name is a decoy where a language is known: the rows show "German" or "English" and not
// "Track 1".
MediaTrack track(int id, std::optional<std::string> lang, bool forced = false) {
    MediaTrack t;
    t.id = id;
    t.name = "Track " + std::to_string(id);
    t.lang = std::move(lang);
    t.forced = forced;
    return t;
}

std::vector<std::string> ids(const PanelRows::Panel& panel) {
    std::vector<std::string> out;
    for (const PanelRows::Row& row : panel.rows)
        out.push_back(row.id);
    return out;
}

class FilmPanelRowsTest : public VodSessionTest {
protected:
    // The stream plays with these tracks, the first audio track and no subtitles chosen.
    void playsWith(std::vector<MediaTrack> audio, std::vector<MediaTrack> subs) {
        // Takes no session, so the one meant to receive the tracks must be started first.
        next(ScriptedEngine::firstPicture(audio, subs));
        halfSecond();
    }
};

TEST_F(FilmPanelRowsTest, TheEpisodeListNamesEachSeasonAboveItsFirstEpisodeWithTheRunningTimes) {
    SeriesDetail detail = twoSeasons();
    detail.seasons[0].name = "Staffel 1";
    detail.seasons[1].name = "Staffel 2";
    detail.seasons[0].episodes[0].durationSecs = 2700;
    detail.seasons[0].episodes[1].durationSecs = 5400;
    // The second episode is the playing one, which is why rows[1] carries the mark below.
    auto session = makeVod(series(), detail.seasons[0].episodes[1], detail);
    const PanelRows::Panel panel = PanelRows::filmList(*session, {}, text);
    EXPECT_EQ(panel.title, "<I18n.panelEpisodes>");
    EXPECT_THAT(ids(panel), ElementsAre("ep11", "ep12", "ep13", "ep21", "ep22"));
    const auto& rows = panel.rows;
    EXPECT_EQ(rows[0].label, "S01E01  Episode 1");
    EXPECT_EQ(rows[0].header, "Staffel 1");
    EXPECT_EQ(rows[1].header, std::nullopt);
    EXPECT_EQ(rows[3].header, "Staffel 2");
    EXPECT_EQ(rows[0].detail, "45 min");
    EXPECT_EQ(rows[1].detail, "1 h 30 min");
    EXPECT_EQ(rows[2].detail, std::nullopt);
    EXPECT_FALSE(rows[0].on);
    EXPECT_TRUE(rows[1].on);
    // The argument counts through the whole list: the first episode of season two has 3, not 0.
    EXPECT_EQ(rows[3].arg, 3);

    // Without the detail the series lists nothing.
    EXPECT_TRUE(PanelRows::filmList(*makeVod(series(), episodeOf(1, 1)), {}, text).rows.empty());
}

TEST_F(FilmPanelRowsTest, TheFilmListMarksThePlayingFilmAndDatesUndatedTitles) {
    CatalogItem dated = film("8");
    dated.name = "Folge vom 03.04.2021";
    // The word "null" counts as no year, so the date found in the title is added in its place. The
    // label then shows the date twice, once from the name and once as the addition.
    dated.year = "null";
    CatalogItem other = film("9");
    other.year = " 2020 ";
    auto session = makeVod(film("7"));
    // The list holds a second object for film 7, so the playing film has to be recognised by its
    // content, not by its address in memory.
    const PanelRows::Panel panel = PanelRows::filmList(*session, {film("7"), dated, other}, text);
    EXPECT_EQ(panel.title, "<I18n.secFilme>");
    ASSERT_EQ(panel.rows.size(), 3u);
    EXPECT_TRUE(panel.rows[0].on);
    EXPECT_EQ(panel.rows[1].label, "Folge vom 03.04.2021  03.04.2021");
    EXPECT_EQ(panel.rows[2].label, "Der Film 9  2020");
    EXPECT_FALSE(panel.rows[2].on);
    EXPECT_EQ(panel.rows[2].arg, 2);
    EXPECT_EQ(panel.rows[2].id, other.id);
}

TEST_F(FilmPanelRowsTest, SubtitlesOfferOffTheTracksAndTheRuleOfTheAudioLanguage) {
    auto session = makeVod(film("7"));
    session->start();
    playsWith({track(1, "ger"), track(2, "eng")}, {track(3, "ger"), track(4, "eng", true)});

    PanelRows::Panel panel = PanelRows::filmSubs(*session, text);
    EXPECT_EQ(panel.title, "<I18n.panelSubtitles>");
    EXPECT_THAT(ids(panel), ElementsAre("s-off", "s3", "s4", "s-rule"));
    EXPECT_TRUE(panel.rows[0].on);
    EXPECT_EQ(panel.rows[0].label, "<I18n.toggleAus>");
    EXPECT_EQ(panel.rows[2].label, "English  \u00b7  <I18n.forcedTag>");
    // The rule belongs to the audio language, so it names German after audio track 1, whatever
    // subtitles are on.
    const PanelRows::Row& rule = panel.rows[3];
    EXPECT_EQ(rule.label, "<I18n.rememberSubFor German>");
    EXPECT_EQ(rule.detail, "<I18n.rememberSubHint German>");
    EXPECT_EQ(rule.header, "<I18n.rememberSubHeader>");
    EXPECT_FALSE(rule.on);

    // The rule takes the current subtitles, and a second click removes it.
    session->chooseSub(session->subTracks()[0]);
    PanelRows::toggleSubRule(*session);
    EXPECT_EQ(prefs->text("subforaud_de"), "de");
    EXPECT_TRUE(PanelRows::filmSubs(*session, text).rows.back().on);
    EXPECT_TRUE(PanelRows::filmSubs(*session, text).rows[1].on);
    PanelRows::toggleSubRule(*session);
    // Removing the rule deletes the preference instead of leaving an empty value.
    EXPECT_EQ(prefs->text("subforaud_de"), std::nullopt);
    EXPECT_FALSE(PanelRows::filmSubs(*session, text).rows.back().on);
}

TEST_F(FilmPanelRowsTest, AnAudioLanguageWithoutACodeHasNoRuleRowAndAnUnknownCodeIsUpperCased) {
    auto unnamed = makeVod(film("7"));
    unnamed->start();
    playsWith({track(1, std::nullopt)}, {});
    EXPECT_THAT(ids(PanelRows::filmSubs(*unnamed, text)), ElementsAre("s-off"));
    // Toggling without a language code must store nothing, not even under "und", the ISO 639 code
    // for an undetermined language.
    PanelRows::toggleSubRule(*unnamed);
    EXPECT_EQ(prefs->text("subforaud_und"), std::nullopt);
    // Ended before the next one starts, as playsWith() feeds the fixture and not a particular
    // session.
    unnamed->end();

    auto coded = makeVod(film("8"));
    // The code lies in the range ISO 639 reserves for private use, so no language name exists for
    // it and the code itself is shown.
    coded->start();
    playsWith({track(1, "qqx")}, {});
    EXPECT_EQ(PanelRows::filmSubs(*coded, text).rows.back().label, "<I18n.rememberSubFor QQX>");
}

TEST_F(FilmPanelRowsTest, AudioRowsCarryTheCodecLineAndMarkTheChosenTrack) {
    auto session = makeVod(film("7"));
    session->start();
    MediaTrack german = track(1, "ger");
    german.codec = "aac";
    // Six channels are shown as 5.1. The second track has neither codec nor channel count, and its
    // detail is an empty string rather than nullopt, unlike an episode without a running time.
    german.channels = 6;
    playsWith({german, track(2, "eng")}, {});
    const PanelRows::Panel panel = PanelRows::filmAudio(*session, text);
    EXPECT_EQ(panel.title, "<I18n.panelAudio>");
    EXPECT_THAT(ids(panel), ElementsAre("a1", "a2"));
    EXPECT_EQ(panel.rows[0].label, "German");
    EXPECT_EQ(panel.rows[0].detail, "AAC \u00b7 5.1");
    EXPECT_EQ(panel.rows[1].detail, "");
    EXPECT_TRUE(panel.rows[0].on);
    // Here the argument is the track's id, not the row's index, which would be 1.
    EXPECT_EQ(panel.rows[1].arg, 2);
}

} // namespace
} // namespace ondrel::test
