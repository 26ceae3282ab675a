#include "core/session/overlay/BandValues.h"
#include "core/session/overlay/CentreStatus.h"
#include "core/session/overlay/OverlayBar.h"
#include "core/session/overlay/PanelRows.h"
#include "core/session/overlay/PreviewStatus.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

namespace ondrel {
namespace {

// UTC as the default zone for one test; the host's comes back after it.
struct UtcZone {
    UtcZone() { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC")); }
    ~UtcZone() { icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone()); }
};

std::string key(std::string_view k) {
    return "<" + std::string(k) + ">";
}

std::vector<std::string> ids(const std::vector<OverlayBar::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.id);
    return out;
}

constexpr int64_t kFriday2000 = 1'709'323'200; // Friday, 1 March 2024, 20:00 UTC

EpgEvent programme(int64_t start, int64_t end, std::string title) {
    return EpgEvent{.epgChannelId = "one.de", .startSec = start, .endSec = end, .title = std::move(title)};
}

TEST(OverlayBarTest, ItemsFollowWhatPlays) {
    using V = std::vector<std::string>;
    struct Case {
        const char* label;
        OverlayBar::Input in;
        V expected;
    };
    const Case cases[] = {
        {"no session", {}, V{"fit", "full"}},
        {"live, switch-off entry only",
         {.playerLive = true, .subtitleIds = {-1}},
         V{"fit", "fav", "list", "recent", "full"}},
        {"live with a subtitle",
         {.playerLive = true, .subtitleIds = {-1, 0}},
         V{"fit", "fav", "cc", "list", "recent", "full"}},
        {"catch-up",
         {.archive = true, .playerLive = true, .subtitleIds = {-1}},
         V{"fit", "fav", "list", "full"}},
        {"catch-up with a subtitle",
         {.archive = true, .subtitleIds = {3}},
         V{"fit", "fav", "cc", "list", "full"}},
        {"film without subtitles", {.film = true}, V{"fit", "fav", "audio", "cc", "list", "full"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(OverlayBar::items(c.in)), c.expected) << c.label;
}

TEST(OverlayBarTest, IconsAndTooltipsFollowTheContext) {
    const auto live = OverlayBar::items({.playerLive = true, .channelFav = true});
    EXPECT_EQ(live[1], (OverlayBar::Item{"fav", "sy_favori", "I18n.favoriten"}));
    EXPECT_EQ(live[2], (OverlayBar::Item{"list", "sy_yayin_akisi", "I18n.itKanalliste"}));
    EXPECT_EQ(live[3], (OverlayBar::Item{"recent", "sy_arsiv", "I18n.zuletztGesehen"}));
    EXPECT_EQ(OverlayBar::items({.archive = true})[1].icon, "sy_favori_bos");
    EXPECT_EQ(OverlayBar::items({.archive = true})[2].helpKey, "I18n.badgeArchiv");
    EXPECT_EQ(OverlayBar::items({.film = true, .series = true})[4].helpKey, "I18n.panelEpisodes");
    EXPECT_EQ(OverlayBar::items({.film = true})[4].helpKey, "I18n.secFilme");
}

TEST(OverlayBarTest, FitCyclesThroughThreeModesWithTheirNames) {
    EXPECT_EQ(OverlayBar::nextFit(0), 1);
    EXPECT_EQ(OverlayBar::nextFit(1), 2);
    EXPECT_EQ(OverlayBar::nextFit(2), 0);
    EXPECT_EQ(OverlayBar::fitLabelKey(OverlayBar::nextFit(2)), "I18n.fitModeFit");
    EXPECT_EQ(OverlayBar::fitLabelKey(1), "I18n.fitModeZoom");
    EXPECT_EQ(OverlayBar::fitLabelKey(2), "I18n.fitModeFill");
    EXPECT_EQ(OverlayBar::fitLabelKey(7), "I18n.fitModeZoom") << "a stored mode out of range";
    EXPECT_EQ(OverlayBar::nextFit(7), 2);
}

TEST(CentreStatusTest, TheFirstCaseThatAppliesWins) {
    using C = CentreStatus::Case;
    struct Case {
        const char* label;
        CentreStatus::Input in;
        C expected;
    };
    const Case cases[] = {
        {"film over a player error", {.film = true, .failed = true}, C::film},
        {"catch-up never shows the player's loading",
         {.archive = true, .playerLive = true, .liveSession = true, .opening = true},
         C::archive},
        {"a live error with a session: the cards",
         {.playerLive = true, .liveSession = true, .failed = true},
         C::cards},
        {"live without a session, opening", {.playerLive = true, .opening = true}, C::loading},
        {"live without a session, failed", {.playerLive = true, .failed = true}, C::error},
        {"nothing", {}, C::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentreStatus::of(c.in), c.expected) << c.label;
    EXPECT_EQ(CentreStatus::errorKey(true), "I18n.noAnswerTitle");
    EXPECT_EQ(CentreStatus::errorKey(false), "I18n.playError");
}

TEST(CentreStatusTest, ZapInsetAndPanelWidth) {
    EXPECT_EQ(CentreStatus::zapInset(900), 309);
    EXPECT_EQ(CentreStatus::zapInset(600), 159);
    EXPECT_EQ(CentreStatus::zapInset(480), 110);
    EXPECT_EQ(CentreStatus::panelWidth(1201), 600);
    EXPECT_EQ(CentreStatus::panelWidth(2000), 760);
}

TEST(BandValuesTest, CatchUpFallsBackToTheScheduledLengthAndShowsAPendingSeek) {
    UtcZone utc;
    BandValues::ArchiveInput in{.event = programme(kFriday2000, kFriday2000 + 5400, "Film"),
                                .enginePosition = 2700,
                                .channelName = "DE: Das Erste HD",
                                .lang = "de"};
    BandValues::Archive band = BandValues::archive(in);
    EXPECT_EQ(band.total, "01:30:00");
    EXPECT_EQ(band.fraction, 0.5);
    EXPECT_EQ(band.title, "Film");
    EXPECT_EQ(band.timePill, "Fr., 01.03.  20:00\u201321:30");

    in.enginePosition = 6000;
    band = BandValues::archive(in);
    EXPECT_EQ(band.fraction, 1.0) << "past the end";
    EXPECT_EQ(band.elapsed, "01:40:00");

    in.seekTarget = 1350;
    EXPECT_EQ(BandValues::archive(in).elapsed, "00:22:30");
    EXPECT_EQ(BandValues::archive(in).fraction, 0.25);

    in.engineDuration = 3600;
    EXPECT_EQ(BandValues::archive(in).total, "01:00:00") << "the stream's own length wins";
    in.engineDuration = 0;
    EXPECT_EQ(BandValues::archive(in).total, "01:30:00");
}

TEST(BandValuesTest, CatchUpWithoutAProgrammeOrTitleShowsTheChannel) {
    BandValues::ArchiveInput in{.enginePosition = 30, .channelName = "Das Erste"};
    BandValues::Archive band = BandValues::archive(in);
    EXPECT_EQ(band.duration, 0);
    EXPECT_EQ(band.fraction, 0);
    EXPECT_EQ(band.title, "Das Erste");
    EXPECT_FALSE(band.timePill);
    in.event = programme(kFriday2000, kFriday2000 + 60, "");
    EXPECT_EQ(BandValues::archive(in).title, "Das Erste");
}

TEST(BandValuesTest, LiveBandWithoutGuideData) {
    const Channel ch{.id = "1", .num = 7, .name = "Das Erste", .logo = ""};
    const BandValues::Live band = BandValues::live(
        {.channel = ch, .channelName = "Das Erste", .noInformation = "keine", .unitMin = "Min."});
    EXPECT_EQ(band.title, "keine");
    EXPECT_FALSE(band.progress);
    EXPECT_FALSE(band.next);
    EXPECT_FALSE(band.logo) << "an empty address draws no logo";
    EXPECT_NE(band.label.find("Das Erste"), std::string::npos);
}

TEST(PanelRowsTest, ArchiveRowsOfTwoEveningsCarryTwoDayHeaders) {
    UtcZone utc;
    const std::vector<EpgEvent> events{
        programme(kFriday2000, kFriday2000 + 4500, "Krimi"),
        programme(kFriday2000 + 4500, kFriday2000 + 7500, "Nachrichten"),
        programme(kFriday2000 + 86'400, kFriday2000 + 90'000, "Show"),
    };
    const PanelRows::Panel panel = PanelRows::archive("Das Erste", events, events[1], "de");
    EXPECT_EQ(panel.title, "Das Erste");
    ASSERT_EQ(panel.rows.size(), 3u);
    EXPECT_EQ(panel.rows[0].header, "Freitag, 1. März");
    EXPECT_FALSE(panel.rows[1].header);
    EXPECT_EQ(panel.rows[2].header, "Samstag, 2. März");
    EXPECT_EQ(panel.rows[1].detail, "21:15\u201322:05");
    EXPECT_EQ(panel.rows[1].id, "e" + std::to_string(kFriday2000 + 4500));
    EXPECT_EQ(panel.rows[1].label, "Nachrichten");
    EXPECT_TRUE(panel.rows[1].on);
    EXPECT_FALSE(panel.rows[0].on);
    EXPECT_EQ(panel.rows[2].arg, 2);
}

TEST(PanelRowsTest, RecentRowsAlwaysHaveASecondLine) {
    const std::vector<RecentChannel> rows{
        {.id = "a", .num = 3, .name = "Eins", .epg = "eins.de"},
        {.id = "b", .num = 9, .name = "Zwei"},
        {.id = "c", .num = 11, .name = "Drei", .epg = "drei.de"},
    };
    const PanelRows::Panel panel = PanelRows::recent(rows, {{"eins.de", "Tagesschau"}}, key);
    EXPECT_EQ(panel.title, "<I18n.zuletztGesehen>");
    ASSERT_EQ(panel.rows.size(), 3u);
    EXPECT_EQ(panel.rows[0].label, "3  Eins");
    EXPECT_EQ(panel.rows[0].detail, "Tagesschau");
    EXPECT_EQ(panel.rows[1].detail, "<I18n.noInformation>") << "no guide id";
    EXPECT_EQ(panel.rows[2].detail, "<I18n.noInformation>") << "not in the titles";
    EXPECT_EQ(panel.rows[2].id, "rc");
}

TEST(PanelRowsTest, PlayerTrackRows) {
    const PanelRows::Panel subs = PanelRows::subs({{-1, "Disable"}, {2, "Deutsch"}}, -1, key);
    EXPECT_EQ(subs.title, "<I18n.panelSubtitles>");
    EXPECT_EQ(subs.rows[0].label, "<I18n.toggleAus>");
    EXPECT_TRUE(subs.rows[0].on);
    EXPECT_EQ(subs.rows[1].id, "s2");
    const PanelRows::Panel audio = PanelRows::audio({{1, "Deutsch"}, {2, "English"}}, 2, key);
    EXPECT_FALSE(audio.rows[0].on);
    EXPECT_TRUE(audio.rows[1].on);
    EXPECT_EQ(audio.rows[1].arg, 2);
    EXPECT_FALSE(audio.rows[1].detail);
}

TEST(PanelRowsTest, AnAdultRecentChannelDoesNotPlayWhileLocked) {
    const RecentChannel plain{.id = "1", .name = "Eins", .url = "http://x/1"};
    const RecentChannel adultGroup{.id = "2", .name = "Zwei", .grp = "XXX Adult", .url = "http://x/2"};
    Channel flagged{.id = "3", .name = "Drei", .streamUrl = "http://x/3", .adult = true};
    EXPECT_TRUE(PanelRows::recentChannel(plain, std::nullopt, false));
    EXPECT_EQ(PanelRows::recentChannel(plain, std::nullopt, false)->archiveDays, -1) << "rebuilt";
    EXPECT_FALSE(PanelRows::recentChannel(adultGroup, std::nullopt, false));
    EXPECT_FALSE(PanelRows::recentChannel({.id = "3"}, flagged, false));
    EXPECT_EQ(PanelRows::recentChannel({.id = "3"}, flagged, true), flagged);
}

TEST(PanelRowsTest, AFilmRowGivesItsYearOnce) {
    EXPECT_EQ(PanelRows::filmLabel("DE | Der Film | 2019", "2019"), "Der Film | 2019");
    EXPECT_EQ(PanelRows::filmLabel("Der Film", " 2019 "), "Der Film  2019");
    EXPECT_EQ(PanelRows::filmLabel("Folge vom 03.04.2021", "null"), "Folge vom 03.04.2021  03.04.2021");
    EXPECT_EQ(PanelRows::filmLabel("Der Film", std::nullopt), "Der Film");
}

TEST(PanelRowsTest, RequestsThatOpenNothing) {
    using R = PanelRows::Request;
    EXPECT_EQ(PanelRows::request("archive", false), R::none) << "live, not catch-up";
    EXPECT_EQ(PanelRows::request("archive", true), R::archive);
    EXPECT_EQ(PanelRows::request("recent", false), R::recent);
    EXPECT_EQ(PanelRows::request("audio", false), R::audio);
    EXPECT_EQ(PanelRows::request("list", false), R::list);
    EXPECT_EQ(PanelRows::request("anything", true), R::none);
}

TEST(PreviewStatusTest, FirstMatchAndReopen) {
    using P = PreviewStatus;
    EXPECT_EQ(PreviewStatusRule::of(true, true, ErrorBucket::format(), false), P::cantPlay);
    EXPECT_EQ(PreviewStatusRule::of(false, false, ErrorBucket::audio(), true), P::audio);
    EXPECT_EQ(PreviewStatusRule::of(true, false, std::nullopt, false), P::offline);
    EXPECT_EQ(PreviewStatusRule::of(true, true, ErrorBucket::http(404), false), P::offline);
    EXPECT_EQ(PreviewStatusRule::of(false, true, ErrorBucket::network(), false), std::nullopt);
    EXPECT_EQ(PreviewStatusRule::of(false, false, ErrorBucket::format(), true), std::nullopt);
    for (int bits = 0; bits < 8; ++bits) {
        const bool wasOnline = bits & 1, online = bits & 2, dead = bits & 4;
        EXPECT_EQ(PreviewStatusRule::shouldReopen(wasOnline, online, dead), !wasOnline && online && dead)
            << bits;
    }
}

} // namespace
} // namespace ondrel
