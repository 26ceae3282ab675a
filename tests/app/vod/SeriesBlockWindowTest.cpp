/*
 * Shows the seasons block over a plain QML object that stands for the detail model, then checks
 * what the block draws and what a click writes back. Each test builds its own window, finds items
 * by object name and reaches the detail object through the block's d property. Bindings carry a
 * change on that object into the block, so the tests run the event loop briefly before they look
 * again.
 */
#include "core/program/L10n.h"
#include "tests/app/vod/VodPiecesWindow.h"

#include <QQuickItem>

namespace ondrel::test {
namespace {

// The seasons block over a detail model's published values: two seasons, the first with a
// watched episode, one half-watched and the anchor.
const char* const kDetail = R"(
QtObject {
    id: detail
    property var item: ({itemId: 's', kind: 'series', poster: ''})
    property var seasons: [{number: 1, name: '', episodes: 3}, {number: 12, name: '', episodes: 1}]
    property int season: 1
    property bool userPickedSeason: false
    property bool seriesLoading: false
    property string backdrop: ''
    property var anchor: ({episodeId: 'e3'})
    property var played: []
    readonly property var episodes: season === 1
        ? [{episodeId: 'e1', tag: 'S01E01', title: 'Anfang', durationSecs: 2700, releaseDate: '2023-05-07', watched: true},
           {episodeId: 'e2', tag: 'S01E02', title: 'Mitte', durationSecs: 30, releaseDate: '2023-5', watched: false,
            positionMs: 1200000, durationMs: 2400000},
           {episodeId: 'e3', tag: 'S01E03', title: '<b>Ende</b>', durationSecs: 0, watched: false}]
        : [{episodeId: 'e4', tag: 'S12E01', title: 'Neu', durationSecs: 60, watched: false}]
    function playEpisode(id) { played = played.concat([id]) }
}
)";

class SeriesBlockWindowTest : public VodPiecesTest {
protected:
    // The block's d binds to the id declared in kDetail, so both must stand in one scene text. The
    // ids theme and look are not declared here and have to come from the scene that show() builds.
    std::unique_ptr<SceneWindow> block() {
        return show(std::string(kDetail) + "SeriesBlock { objectName: 'block'; x: 20; y: 20; width: 600; d: "
                                           "detail; pal: theme; look: look }");
    }
    // Keeps the order of items(), which also returns hidden items, so a count of marks on screen
    // has to filter them.
    static std::vector<QQuickItem*> visible(SceneWindow& window, const char* name) {
        std::vector<QQuickItem*> found;
        for (QQuickItem* item : window.items(QString::fromLatin1(name)))
            if (item->isVisible()) found.push_back(item);
        return found;
    }
};

TEST_P(SeriesBlockWindowTest, ChipsRowsBarsAndBadges) {
    auto window = block();
    ASSERT_TRUE(window->item("seasonChip_1") && window->item("seasonChip_12"));
    const auto titles = window->items("episodeTitle");
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[2]->property("text").toString(), QStringLiteral("S01E03 · <b>Ende</b>"));
    const auto infos = window->items("episodeInfo");
    // 2700 seconds are 45 minutes. Just the start is compared, which leaves the wording of the
    // unit to the language.
    EXPECT_TRUE(infos[0]->property("text").toString().startsWith(QStringLiteral("45")));
    EXPECT_TRUE(infos[0]->property("text").toString().contains(QStringLiteral("  ·  ")));
    // An air date shorter than ten characters shows no date.
    EXPECT_FALSE(infos[1]->property("text").toString().contains(QStringLiteral("·")));
    // The third episode has a duration of 0 and no release date, so its info line has nothing to
    // show.
    EXPECT_FALSE(infos[2]->isVisible());
    const auto bars = window->items("episodeBar");
    // The track is the parent's width, capped at 180. The watched episode fills it without a
    // position; the second stands at 1200000 of 2400000 ms, which is half, so 90 on a full track.
    const double track = std::min(180.0, bars[0]->parentItem()->width());
    EXPECT_DOUBLE_EQ(bars[0]->width(), track);
    EXPECT_DOUBLE_EQ(bars[1]->width(), track / 2);
    EXPECT_DOUBLE_EQ(bars[2]->width(), 0);
    EXPECT_EQ(visible(*window, "episodeWatched").size(), 1u);
    // The anchor's row is a little lighter.
    const auto rows = window->items("episodeRow");
    // The anchor is e3, the row at index 2; e2 at index 1 is the plain row it is compared with.
    EXPECT_GT(rows[2]->property("color").value<QColor>().alphaF(),
              rows[1]->property("color").value<QColor>().alphaF());
    shot(*window);

    // A click on the chip of season 12 shows it and keeps the choice.
    QTest::mouseClick(&window->window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window->item("seasonChip_12")).center().toPoint());
    QTest::qWait(20);
    QObject* detail = window->item("block")->property("d").value<QObject*>();
    EXPECT_EQ(detail->property("season").toInt(), 12);
    EXPECT_TRUE(detail->property("userPickedSeason").toBool());
    // Season 12 holds e4 alone, so the row clicked next at index 0 is that episode's.
    ASSERT_EQ(window->items("episodeTitle").size(), 1u);

    // A click on an episode plays it.
    QTest::mouseClick(&window->window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window->items("episodeRow")[0]).center().toPoint());
    QTest::qWait(20);
    EXPECT_EQ(detail->property("played").toStringList(), QStringList{QStringLiteral("e4")});
}

TEST_P(SeriesBlockWindowTest, LoadingThenNoEpisodes) {
    auto window = show(
        std::string(kDetail) +
        "SeriesBlock { objectName: 'block'; x: 20; y: 20; width: 600; d: detail; pal: theme; look: look }");
    QObject* detail = window->item("block")->property("d").value<QObject*>();
    // The episodes binding depends on season, not on seasons, and still yields three entries here.
    // The texts expected below therefore come from the empty season list.
    detail->setProperty("seasons", QVariantList{});
    detail->setProperty("seriesLoading", true);
    QTest::qWait(20);
    EXPECT_TRUE(window->item("episodesLoading")->isVisible());
    EXPECT_EQ(window->item("episodesWait")->property("text").toString().toStdString(),
              L10n::t("Wait.episodesLoading"));
    detail->setProperty("seriesLoading", false);
    QTest::qWait(20);
    EXPECT_FALSE(window->item("episodesLoading")->isVisible());
    EXPECT_EQ(window->item("episodesWait")->property("text").toString().toStdString(),
              L10n::t("Wait.noEpisodes"));
}

// With one season its chip is chosen and a click changes nothing.
TEST_P(SeriesBlockWindowTest, OneSeasonChipDoesNothing) {
    auto window = block();
    QObject* detail = window->item("block")->property("d").value<QObject*>();
    detail->setProperty("seasons", QVariantList{QVariantMap{{"number", 1}, {"name", ""}, {"episodes", 3}}});
    QTest::qWait(20);
    QTest::mouseClick(&window->window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window->item("seasonChip_1")).center().toPoint());
    QTest::qWait(20);
    // The season is 1 before and after, so it could not reveal a choice; this flag can, since
    // picking a chip sets it in the first test.
    EXPECT_FALSE(detail->property("userPickedSeason").toBool());
    EXPECT_EQ(window->item("seasonChip_1")->property("chosen").toBool(), true);
}

// Every test above runs once in German and once in Arabic, a right-to-left language.
INSTANTIATE_TEST_SUITE_P(Languages, SeriesBlockWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
