#include "app/vod/VodCatalogObject.h"
#include "app/vod/VodDetailObject.h"
#include "app/vod/VodModelObject.h"
#include "core/catalog/CatalogStore.h"
#include "tests/app/vod/PagePixels.h"
#include "tests/app/vod/TabProgram.h"
#include "tests/app/window/FixtureAccount.h"
#include "tests/support/qt/PngBody.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

namespace ondrel::test {
namespace {

// An Xtream account with the fixture's live section and one series of two seasons, its cover
// from the same loopback server.
class SeriesServer {
public:
    SeriesServer() {
        server.route("GET", "/cover.png", [](const RecordedRequest&) {
            TestResponse response;
            response.headers = {{"Content-Type", "image/png"}};
            response.body = pngBody(200, 300, QColor(200, 120, 30));
            return response;
        });
        server.route("GET", "/player_api.php", [this](const RecordedRequest& r) {
            const std::string action = r.queryParam("action").value_or("");
            if (std::optional<TestResponse> answer = fixtureAccountAnswer(action)) return *answer;
            if (action == "get_series_categories")
                return TestResponse::text(
                    R"([{"category_id":"70","category_name":"DE | Serien","parent_id":0}])");
            if (action == "get_series") return TestResponse::text(seriesList());
            if (action == "get_series_info" && r.queryParam("series_id") == "501")
                return TestResponse::text(seriesInfo());
            return TestResponse::text("[]");
        });
    }
    std::string getPhp() const { return server.url("/get.php?username=demo&password=s3cret&type=m3u_plus"); }

    HttpTestServer server;

private:
    std::string seriesList() const {
        return nlohmann::json::array({{{"num", 1},
                                       {"name", "Die Küstenwache"},
                                       {"series_id", 501},
                                       {"cover", server.url("/cover.png")},
                                       {"plot", "Eine Serie am Meer."},
                                       {"genre", "Drama"},
                                       {"releaseDate", "2021-03-01"},
                                       {"rating", "7.4"},
                                       {"category_id", "70"}}})
            .dump();
    }
    static nlohmann::json episode(const std::string& id, int number, const std::string& title) {
        return {{"id", id},
                {"episode_num", number},
                {"title", title},
                {"container_extension", "mp4"},
                {"info", {{"duration_secs", "2700"}, {"air_date", "2021-03-01"}}}};
    }
    static std::string seriesInfo() {
        const nlohmann::json info = {
            {"seasons",
             nlohmann::json::array({{{"season_number", 1}, {"name", "Staffel 1"}, {"episode_count", "2"}},
                                    {{"season_number", 2}, {"name", "Staffel 2"}, {"episode_count", "3"}}})},
            {"info", {{"name", "Die Küstenwache"}, {"plot", "Eine Serie am Meer."}, {"genre", "Drama"}}},
            {"episodes",
             {{"1", nlohmann::json::array({episode("5101", 1, "Ebbe"), episode("5102", 2, "Flut")})},
              {"2", nlohmann::json::array({episode("5201", 1, "Sturm"), episode("5202", 2, "Nebel"),
                                           episode("5203", 3, "Leuchtturm")})}}}};
        return info.dump();
    }
};

// The program in a fresh home over that account, at the window's minimum size.
class SeriesTab : public TabProgram {
public:
    explicit SeriesTab(const std::string& language) { start(language, "Serien", xtream.getPhp()); }
    ~SeriesTab() { stop(); }

    VodCatalogObject& series() { return catalog("seriesCatalog"); }
    // The visible items of that name, in the order they are laid out.
    std::vector<QQuickItem*> visible(const char* name) {
        std::vector<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == QLatin1String(name)) found.push_back(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(window().contentItem());
        return found;
    }

    SeriesServer xtream;
};

QStringList titles(const std::vector<QQuickItem*>& items) {
    QStringList out;
    for (QQuickItem* item : items)
        out << item->property("text").toString();
    return out;
}

class SeriesDetailWindowTest : public ::testing::TestWithParam<std::string> {};

// A series opened from the grid shows both season chips; the second season's chip lists its
// three episodes by title with their watched mark and progress; the page fits the smallest window and stays
// left to right.
TEST_P(SeriesDetailWindowTest, SeasonsAndEpisodesOfASeries) {
    SeriesTab tab(GetParam());
    ASSERT_TRUE(tab.shown);
    tab.shell().setTab(QStringLiteral("serien"));
    ASSERT_TRUE(
        tab.waitFor([&] { return tab.item("posterCard") != nullptr || tab.item("vodDetail") != nullptr; }));
    if (!tab.item("vodDetail")) tab.click(tab.item("posterCard"));
    ASSERT_TRUE(
        tab.waitFor([&] { return tab.series().detail() != nullptr && tab.item("vodDetail") != nullptr; }));
    VodDetailObject* detail = tab.series().detail();
    ASSERT_TRUE(tab.waitFor([&] { return tab.item("seasonChip_1") && tab.item("seasonChip_2"); }));
    ASSERT_TRUE(tab.waitFor([&] { return tab.visible("episodeTitle").size() == 2; }));
    EXPECT_EQ(detail->season(), 1);
    EXPECT_EQ(titles(tab.visible("episodeTitle")),
              (QStringList{QStringLiteral("S01E01 · Ebbe"), QStringLiteral("S01E02 · Flut")}));
    tab.picture("season1");

    tab.click(tab.item("seasonChip_2"));
    ASSERT_TRUE(
        tab.waitFor([&] { return detail->season() == 2 && tab.visible("episodeTitle").size() == 3; }));
    EXPECT_TRUE(detail->userPickedSeason());
    EXPECT_EQ(titles(tab.visible("episodeTitle")),
              (QStringList{QStringLiteral("S02E01 · Sturm"), QStringLiteral("S02E02 · Nebel"),
                           QStringLiteral("S02E03 · Leuchtturm")}));

    // The first episode watched to the end, the second halfway: its row carries the watched mark,
    // the other a bar over half its track.
    const QVariantList episodes = detail->episodes();
    CatalogStore& store = tab.series().vm()->model()->store();
    store.markWatched(episodes[0].toMap().value("episodeId").toString().toStdString());
    store.saveResume(episodes[1].toMap().value("episodeId").toString().toStdString(), 1'350'000, 2'700'000);
    detail->refreshMarks();
    ASSERT_TRUE(tab.waitFor([&] { return tab.visible("episodeWatched").size() == 1; }));
    const std::vector<QQuickItem*> rows = tab.visible("episodeRow");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(ShellWindow::find(rows[0], QStringLiteral("episodeWatched")), nullptr);
    EXPECT_TRUE(ShellWindow::find(rows[0], QStringLiteral("episodeWatched"))->isVisible());
    QQuickItem* bar = ShellWindow::find(rows[1], QStringLiteral("episodeBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->width(), bar->parentItem()->width() / 2);
    EXPECT_DOUBLE_EQ(ShellWindow::find(rows[2], QStringLiteral("episodeBar"))->width(), 0);
    const QImage page = tab.picture("season2");

    // The page and its rows keep inside the window's width.
    const double width = tab.window().width();
    EXPECT_LE(sceneRect(tab.item("vodDetail")).right(), width);
    for (QQuickItem* row : rows) {
        EXPECT_GE(sceneRect(row).left(), 0);
        EXPECT_LE(sceneRect(row).right(), width);
    }
    EXPECT_LE(sceneRect(tab.item("seasonChip_2")).right(), width);
    // With continue and from the start the button group still ends before the previous button.
    ASSERT_TRUE(tab.item("detailFromStart") && tab.item("detailFromStart")->isVisible());
    EXPECT_LE(sceneRect(tab.item("detailButtons")).right(), sceneRect(tab.item("detailPrevious")).left());

    // Left to right in every language: back at the left, poster before the title, the first
    // season's chip before the second's and each row's picture before its title.
    EXPECT_LT(centreOf(tab.item("detailBack")).x(), width / 2.0);
    EXPECT_LT(centreOf(tab.item("detailPoster")).x(), centreOf(tab.item("detailTitle")).x());
    EXPECT_LT(centreOf(tab.item("seasonChip_1")).x(), centreOf(tab.item("seasonChip_2")).x());
    EXPECT_LT(centreOf(ShellWindow::find(rows[0], QStringLiteral("episodeThumb"))).x(),
              centreOf(ShellWindow::find(rows[0], QStringLiteral("episodeTitle"))).x());
    EXPECT_NE(page.pixelColor(centreOf(tab.item("detailPoster")).toPoint()), QColor(0, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Languages, SeriesDetailWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
