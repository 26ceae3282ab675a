#include "app/search/SearchModel.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/model/FavoritesModel.h"
#include "core/records/VodSeries.h"
#include "tests/app/window/ShellWindow.h"
#include "tests/support/qt/PngBody.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A provider whose channel, programme, film, series and playlist are named with a picture tag:
// the search tab and the account page draw each name as it is and fetch nothing. Drawn as rich
// text, the tag would make the program fetch the picture with its own user agent.
namespace ondrel::test {
namespace {

class ProviderTextWindowTest : public ::testing::Test {
protected:
    static std::string tagFor(const std::string& address) { return "<img src=\"" + address + "\">"; }

    // A rich text of the test's own beside the views: once its picture is asked for, a fetch of
    // the provider's tag, started as the views were drawn, would have come with it.
    void expectNothingFetched(HttpTestServer& server, const std::string& where) {
        TestResponse png = TestResponse::text(pngBody(4, 4));
        png.headers = {{"Content-Type", "image/png"}};
        server.serve("/control.png", png);
        QQmlComponent component(qmlEngine(w->item("shell")));
        component.setData(
            QByteArray::fromStdString("import QtQuick\nText { textFormat: Text.RichText; text: '" +
                                      tagFor(server.url("/control.png")) + "' }"),
            QUrl());
        std::unique_ptr<QObject> control(component.create());
        ASSERT_TRUE(control) << component.errorString().toStdString();
        qobject_cast<QQuickItem*>(control.get())->setParentItem(w->window().contentItem());
        ASSERT_TRUE(w->waitFor([&] { return server.requestCount("/control.png") > 0; })) << where;
        EXPECT_EQ(server.requestCount("/x.png"), 0u) << where << ": the tag was read as markup";
    }
    // The visible texts that hold the tag; each is drawn as plain text.
    int literalTexts(QQuickItem* root, const std::string& where) {
        int shown = 0;
        const QString literal = QString::fromStdString(tag);
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->inherits("QQuickText") && item->property("text").toString().contains(literal)) {
                EXPECT_EQ(item->property("textFormat").toInt(), Qt::PlainText)
                    << where << ": " << item->objectName().toStdString();
                ++shown;
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(root);
        return shown;
    }

    std::string picture = "http://127.0.0.1:9/x.png";
    std::string tag;
    std::unique_ptr<ShellWindow> w;
};

TEST_F(ProviderTextWindowTest, TheSearchTabDrawsFoundChannelsProgrammesFilmsAndSeriesLiterally) {
    w = std::make_unique<ShellWindow>("de", XtreamServer::Mode::hold);
    ASSERT_TRUE(w->shown);
    picture = w->server->server.url("/x.png");
    tag = tagFor(picture);
    nlohmann::json streams =
        nlohmann::json::parse(readFile(fs::path(ONDREL_FIXTURES) / "xtream" / "live_streams.json"));
    streams[1]["name"] = tag; // the channel with catch-up
    w->server->setLiveStreams(streams.dump());
    // A programme of that channel two hours ago, within its catch-up days.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string escaped = "&lt;img src=&quot;" + picture + "&quot;&gt;";
    w->server->setXmltv(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv><channel id=\"welt.de\"><display-name>Welt"
        "</display-name></channel><programme start=\"" +
        xmltvTime(now - 2 * 3600) + "\" stop=\"" + xmltvTime(now - 3600) + "\" channel=\"welt.de\"><title>" +
        escaped + "</title></programme></tv>\n");
    w->server->release();
    ASSERT_TRUE(
        w->waitFor([&] { return w->model().phase() == "ready" && !w->model().core().loadRunning(); }));
    const int64_t pl = *w->model().core().state().activeId;
    w->model().core().store()->pool().write([&](db::Connection& c) {
        Vod{.id = std::to_string(pl) + ":vod:901",
            .playlistId = pl,
            .num = 901,
            .name = tag,
            .nameNorm = SearchNorm::normalize(tag),
            .category = "DE | Filme",
            .streamUrl = "http://h/movie/u/p/901.mp4",
            .added = 100}
            .insert(c);
        Series{.id = std::to_string(pl) + ":series:902",
               .playlistId = pl,
               .num = 902,
               .name = tag,
               .nameNorm = SearchNorm::normalize(tag),
               .category = "DE | Serien",
               .added = 100}
            .insert(c);
    });

    w->shell().setTab("suchen");
    ASSERT_TRUE(w->waitFor([&] { return w->item("searchView") != nullptr; }));
    auto* model = qobject_cast<SearchModel*>(w->item("searchView")->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);
    model->refreshIndex();
    model->setQuery("img");
    ASSERT_TRUE(w->waitFor([&] {
        return model->shown().live.size() == 1 && model->shown().films.size() == 1 &&
               model->shown().series.size() == 1 && !model->shown().archive.empty();
    })) << "live "
        << model->shown().live.size() << " films " << model->shown().films.size() << " series "
        << model->shown().series.size() << " archive " << model->shown().archive.size();
    QTest::qWait(0);
    expectNothingFetched(w->server->server, "search");
    // The channel's row, the programme's row, the film's and the series' posters.
    EXPECT_GE(literalTexts(w->item("searchView"), "search"), 4);
    w->picture("ProviderTextWindowTest.search");
}

TEST_F(ProviderTextWindowTest, TheAccountPageDrawsThePlaylistsNameLiterally) {
    // The playlist's name is known before the window, the picture's address is not: a server of
    // its own serves the picture for the name.
    HttpTestServer pictures;
    picture = pictures.url("/x.png");
    tag = tagFor(picture);
    w = std::make_unique<ShellWindow>("de", XtreamServer::Mode::serve, tag);
    ASSERT_TRUE(w->shown);
    ASSERT_TRUE(
        w->waitFor([&] { return w->model().phase() == "ready" && !w->model().core().loadRunning(); }));
    w->shell().setTab("einstellungen");
    ASSERT_TRUE(w->waitFor([&] { return w->item("settingsView") != nullptr; }));
    ASSERT_TRUE(w->waitFor([&] { return literalTexts(w->item("settingsView"), "account") > 0; }));
    expectNothingFetched(pictures, "account");
    w->picture("ProviderTextWindowTest.account");
}

TEST_F(ProviderTextWindowTest, TheLiveMenuNamesTheChannelLiterally) {
    w = std::make_unique<ShellWindow>("de", XtreamServer::Mode::hold);
    ASSERT_TRUE(w->shown);
    tag = tagFor(w->server->server.url("/x.png"));
    nlohmann::json streams =
        nlohmann::json::parse(readFile(fs::path(ONDREL_FIXTURES) / "xtream" / "live_streams.json"));
    streams[1]["name"] = tag;
    w->server->setLiveStreams(streams.dump());
    // With several favourites lists the menu offers them under a title that names the channel.
    w->prefs.set(FavoritesModel::kMultiListsKey, true);
    w->server->release();
    ASSERT_TRUE(
        w->waitFor([&] { return w->model().phase() == "ready" && !w->model().core().loadRunning(); }));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(w->waitFor([&] {
        row = w->item("channelRow_1");
        return row && row->property("title").toString().contains("x.png");
    }));
    QTest::mouseClick(&w->window(), Qt::RightButton, {}, centreOf(row).toPoint());
    // The menu lives in the window's popup layer, beside the content.
    QQuickItem* top = w->window().contentItem()->parentItem() ? w->window().contentItem()->parentItem()
                                                              : w->window().contentItem();
    ASSERT_TRUE(w->waitFor([&] { return literalTexts(top, "menu") > 0; }))
        << "the menu shows no channel name";
    expectNothingFetched(w->server->server, "menu");
    w->picture("ProviderTextWindowTest.menu");
}

} // namespace
} // namespace ondrel::test
