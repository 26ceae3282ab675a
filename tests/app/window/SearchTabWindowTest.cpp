#include "app/search/SearchModel.h"
#include "app/vod/VodCatalogObject.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/records/VodSeries.h"
#include "tests/app/window/ShellWindow.h"

#include <QQmlContext>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// A film or series the search finds opens on the detail page of its own tab, which comes
// forward; the program's search tab over its loaded catalog.
class SearchTabWindowTest : public ::testing::Test {
protected:
    // The window's holder of a tab, as the screens reach it.
    VodCatalogObject* holder(const char* name) {
        for (QQmlContext* context = qmlContext(w.item("shell")); context; context = context->parentContext())
            if (auto* found =
                    qobject_cast<VodCatalogObject*>(context->contextProperty(name).value<QObject*>()))
                return found;
        return nullptr;
    }
    static std::string openedId(VodCatalogObject* holder) {
        return holder && holder->catalog().detail() ? holder->catalog().detail()->item().id : std::string();
    }

    ShellWindow w{"de", XtreamServer::Mode::serve};
};

TEST_F(SearchTabWindowTest, AFoundFilmOrSeriesOpensOnItsTabsDetailPage) {
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    const int64_t pl = *w.model().core().state().activeId;
    const std::string filmId = std::to_string(pl) + ":vod:901";
    const std::string seriesId = std::to_string(pl) + ":series:902";
    w.model().core().store()->pool().write([&](db::Connection& c) {
        Vod{.id = filmId,
            .playlistId = pl,
            .num = 901,
            .name = "Fundstück Film",
            .nameNorm = SearchNorm::normalize("Fundstück Film"),
            .category = "DE | Filme",
            .streamUrl = "http://h/movie/u/p/901.mp4",
            .added = 100}
            .insert(c);
        Series{.id = seriesId,
               .playlistId = pl,
               .num = 902,
               .name = "Fundstück Serie",
               .nameNorm = SearchNorm::normalize("Fundstück Serie"),
               .category = "DE | Serien",
               .added = 100}
            .insert(c);
    });
    VodCatalogObject* films = holder("filmCatalog");
    VodCatalogObject* series = holder("seriesCatalog");
    ASSERT_NE(films, nullptr);
    ASSERT_NE(series, nullptr);

    w.shell().setTab("suchen");
    ASSERT_TRUE(w.waitFor([&] { return w.item("searchView") != nullptr; }));
    auto* model = qobject_cast<SearchModel*>(w.item("searchView")->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);
    model->setQuery("fundstuck");
    ASSERT_TRUE(
        w.waitFor([&] { return model->shown().films.size() == 1 && model->shown().series.size() == 1; }));
    EXPECT_EQ(openedId(films), "");

    model->openItem(QStringLiteral("films"), 0);
    EXPECT_EQ(openedId(films), filmId);
    EXPECT_EQ(w.shell().property("tab").toString(), "filme");

    w.shell().setTab("suchen");
    model->openItem(QStringLiteral("series"), 0);
    EXPECT_EQ(openedId(series), seriesId);
    EXPECT_EQ(w.shell().property("tab").toString(), "serien");
    EXPECT_EQ(openedId(films), filmId) << "the film tab keeps its page";
}

} // namespace
} // namespace ondrel::test
