/*
 * Checks pictures at two levels. The first test talks HTTP to the demo services alone: it collects
 * picture addresses from the JSON answers and the playlist, then downloads, decodes and measures
 * each one. The second starts the whole app, opens a channel group, waits for a row's logo to load
 * and compares two pixels of a window grab.
 */
#include "app/look/LogoFetch.h"
#include "core/net/Http.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoImages.h"
#include "tools/demo/DemoServices.h"

#include <QByteArray>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The demo's pictures as the player meets them: every address its answers name is a PNG the
// player's raster-only decoder takes, the same bytes each time, and the live list draws the
// logos.
namespace ondrel::test {
namespace {

// Hands back the response whatever its status, since requireSuccess is off; the 404 check at the
// end of the first test depends on that.
net::HttpResponse fetch(const std::string& url) {
    const net::HttpClient http;
    net::HttpRequest request;
    request.url = url;
    request.requireSuccess = false;
    return http.fetch(request);
}

TEST(DemoPicturesTest, EveryPictureTheAnswersNameDecodesAsARasterImage) {
    demo::DemoServices services({});
    const std::string api = services.xtream().baseUrl() + "/player_api.php?username=demo&password=demo";
    const auto answer = [&](const std::string& action) {
        return nlohmann::json::parse(fetch(api + action).body);
    };
    const nlohmann::json channels = answer("&action=get_live_streams");
    const nlohmann::json films = answer("&action=get_vod_streams");
    const nlohmann::json series = answer("&action=get_series");
    ASSERT_FALSE(channels.empty());
    ASSERT_FALSE(films.empty());
    ASSERT_FALSE(series.empty());
    std::string logo;
    // Keeps the first icon that isn't empty, so channels without one are passed over.
    for (const nlohmann::json& c : channels)
        if (logo.empty()) logo = c["stream_icon"].get<std::string>();
    const nlohmann::json film =
        answer("&action=get_vod_info&vod_id=" + std::to_string(films.front()["stream_id"].get<int64_t>()));
    const nlohmann::json show = answer("&action=get_series_info&series_id=" +
                                       std::to_string(series.front()["series_id"].get<int64_t>()));
    // Episodes are grouped under season keys, and begin() takes the first group. The reference
    // points into show, which must outlive it.
    const nlohmann::json& episodes = show["episodes"].begin().value();
    ASSERT_FALSE(episodes.empty());
    // The playlist form names its logos the same way.
    const std::string playlist = fetch(services.m3u().playlistUrl()).body;
    // The 10 is the length of the searched text itself, so at points to the first character of the
    // address, which ends before the next quote.
    const size_t at = playlist.find("tvg-logo=\"") + 10;
    const std::string m3uLogo = playlist.substr(at, playlist.find('"', at) - at);

    struct Row {
        const char* what;
        std::string url;
        QSize size;
    };
    const QSize logoSize(demo::DemoImages::kLogoSide, demo::DemoImages::kLogoSide);
    const QSize posterSize(demo::DemoImages::kPosterWidth, demo::DemoImages::kPosterHeight);
    const QSize backdropSize(demo::DemoImages::kBackdropWidth, demo::DemoImages::kBackdropHeight);
    const std::vector<Row> rows{
        {"channel logo", logo, logoSize},
        {"playlist logo", m3uLogo, logoSize},
        {"film poster", films.front()["stream_icon"].get<std::string>(), posterSize},
        {"film backdrop", film["info"]["backdrop_path"][0].get<std::string>(), backdropSize},
        {"series poster", series.front()["cover"].get<std::string>(), posterSize},
        {"series backdrop", show["info"]["backdrop_path"][0].get<std::string>(), backdropSize},
        {"episode picture", episodes.front()["info"]["movie_image"].get<std::string>(),
         QSize(demo::DemoImages::kStillWidth, demo::DemoImages::kStillHeight)},
    };
    // A bad status or a failed decode ends the whole test, as the later checks need the image; a
    // wrong format or size is noted and the checks go on.
    for (const Row& row : rows) {
        const net::HttpResponse first = fetch(row.url);
        ASSERT_EQ(first.status, 200) << row.what << " " << row.url;
        const QByteArray body = QByteArray::fromStdString(first.body);
        EXPECT_EQ(LogoFetch::rasterFormat(body), QByteArray("png")) << row.what;
        const std::optional<QImage> image = LogoFetch::decode(body, 4096);
        ASSERT_TRUE(image) << row.what;
        EXPECT_EQ(image->size(), row.size) << row.what;
        // Drawn, not blank: more than one colour.
        bool drawn = false;
        // Compares with the top-left pixel. Both loops end at the first pixel that differs, so
        // only a picture of a single colour is scanned in full.
        for (int y = 0; y < image->height() && !drawn; ++y)
            for (int x = 0; x < image->width() && !drawn; ++x)
                drawn = image->pixel(x, y) != image->pixel(0, 0);
        EXPECT_TRUE(drawn) << row.what;
        EXPECT_EQ(fetch(row.url).body, first.body) << row.what << ": the same bytes each time";
    }
    // An unknown id gets a 404 rather than a substitute picture.
    EXPECT_EQ(fetch(services.xtream().baseUrl() + "/images/episode/1.png").status, 404);
}

TEST(DemoPicturesTest, TheLiveListShowsTheDemosLogos) {
    DemoApp run;
    ASSERT_TRUE(run.app().show());
    run.window().resize(1280, 760);
    ASSERT_TRUE(run.catalogReady()) << run.phase();
    const demo::DemoChannel& wanted = firstLanguageChannel(run.demo().catalog());
    const std::optional<Channel> chosen = run.channelNamed(wanted.name);
    ASSERT_TRUE(chosen) << wanted.name;
    run.model().openGroup(QString::fromStdString(chosen->grp.value_or("")));
    // Wait until the group overview has gone before looking for channel rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.model().showGroups(); }, 10'000));
    QQuickItem* root = run.window().contentItem();
    QQuickItem* logo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looks the row up again at each poll, because the list may create it late or replace
            // it; logo turns null when the row is missing.
            QQuickItem* row = findItem(root, QStringLiteral("channelRow_0"));
            logo = row ? findItem(row, QStringLiteral("rowLogo")) : nullptr;
            return logo && logo->property("loaded").toBool();
        },
        60'000))
        << "the first row's logo never loaded";
    const QImage shown = run.window().grabWindow();
    saveShot(shown, "logos");
    // The logo's tile is drawn in its colour, not the row's background.
    const QRectF area = logo->mapRectToScene(QRectF(0, 0, logo->width(), logo->height()));
    // Samples the tile at mid-width, 15 percent below its top edge: for a tile 40 high that is 6
    // down. The other sample lies 8 to the left of the tile at mid-height. Scene coordinates are
    // used as image pixels, which line up at a device pixel ratio of 1.
    const QPointF inTile(area.center().x(), area.top() + area.height() * 0.15);
    const QPointF beside(area.left() - 8, area.center().y());
    EXPECT_NE(shown.pixelColor(inTile.toPoint()), shown.pixelColor(beside.toPoint()));
}

} // namespace
} // namespace ondrel::test
