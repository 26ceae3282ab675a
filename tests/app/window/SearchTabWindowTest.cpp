/*
 * Drives the search tab of a running program that loads its catalog from a test server. Two of the
 * tests write films or series straight into the catalog store, under the active playlist, and so
 * must wait for the initial load to end first. The query goes to the search model behind the view;
 * the hits, the film and series holders and the shell's current tab then show the outcome. The
 * window with its preferences and clock is fixture state, made anew for each test.
 */
#include "app/search/SearchModel.h"
#include "app/vod/VodCatalogObject.h"
#include "app/vod/VodModelObject.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/index/LI.h"
#include "core/lists/index/ListIndexHolder.h"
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
        // Starts at the shell's own context and climbs to the root. Where the name is not set the
        // variant holds no object, the cast gives null and the climb goes on.
        for (QQmlContext* context = qmlContext(w.item("shell")); context; context = context->parentContext())
            if (auto* found =
                    qobject_cast<VodCatalogObject*>(context->contextProperty(name).value<QObject*>()))
                return found;
        return nullptr;
    }
    bool ready() {
        return w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); });
    }
    SearchModel* openSearch() {
        w.shell().setTab("suchen");
        // Null here means the view did not come in time, so callers assert the result before using
        // it.
        if (!w.waitFor([&] { return w.item("searchView") != nullptr; })) return nullptr;
        return qobject_cast<SearchModel*>(w.item("searchView")->property("model").value<QObject*>());
    }
    // A film of the active playlist in a category, found by "fundstuck".
    void addFilm(int num, const std::string& category) {
        // Reads the active playlist without a check: call this only after ready() has succeeded.
        const int64_t pl = *w.model().core().state().activeId;
        w.model().core().store()->pool().write([&](db::Connection& c) {
            const std::string name = "Fundstück " + std::to_string(num);
            // The id joins playlist, kind and number: film 911 of playlist 1 becomes "1:vod:911".
            Vod{.id = std::to_string(pl) + ":vod:" + std::to_string(num),
                .playlistId = pl,
                .num = num,
                .name = name,
                .nameNorm = SearchNorm::normalize(name),
                .category = category,
                .streamUrl = "http://h/movie/u/p/" + std::to_string(num) + ".mp4",
                .added = 100}
                .insert(c);
        });
    }
    static std::string openedId(VodCatalogObject* holder) {
        // Without a holder or an open detail page this is empty, so it compares cleanly with an
        // expected id.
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
    // Typed without the umlaut, the query has to match through nameNorm, not through the name as
    // written.
    model->setQuery("fundstuck");
    ASSERT_TRUE(
        w.waitFor([&] { return model->shown().films.size() == 1 && model->shown().series.size() == 1; }));
    // Finding the film must not open it; this makes the check after openItem meaningful.
    EXPECT_EQ(openedId(films), "");

    model->openItem(QStringLiteral("films"), 0);
    EXPECT_EQ(openedId(films), filmId);
    EXPECT_EQ(w.shell().property("tab").toString(), "filme");

    // Opening the film moved the shell to its tab, so the search tab has to come forward again
    // before the series is opened.
    w.shell().setTab("suchen");
    model->openItem(QStringLiteral("series"), 0);
    EXPECT_EQ(openedId(series), seriesId);
    EXPECT_EQ(w.shell().property("tab").toString(), "serien");
    EXPECT_EQ(openedId(films), filmId) << "the film tab keeps its page";
}

TEST_F(SearchTabWindowTest, AStartWithoutSyncOffersTheChipsAndKeepsTheStoredChoice) {
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(ready());
    // The baseline: one entry from the first start. The same count after the second start shows
    // that no further sync was logged.
    ASSERT_EQ(w.trace.tagged("KATALOG").size(), 1u);
    // The second start finds a fresh catalog and no sync to run, in a process that has built no
    // list index yet.
    w.app.reset();
    // The index holder is reached through a static call and is not part of the App, so destroying
    // the App does not clear it.
    LI::holder().reset();
    w.prefs.set("search_langs", R"(["DE"])");
    // The first App must be gone by now. Assigning over it would construct the second one on the
    // same data directory while the first still lived. The preferences and the clock belong to the
    // window and carry over.
    w.app = std::make_unique<App>(
        App::Setup{.dataDir = w.home / "data", .prefs = w.prefs, .kanit = w.kanit, .clock = w.clock});
    ASSERT_TRUE(w.app->show());
    ASSERT_TRUE(ready());
    EXPECT_EQ(w.trace.tagged("KATALOG").size(), 1u) << "the second start synced";
    const int64_t pl = *w.model().core().state().activeId;
    // No index of the active playlist exists yet, so the language chips below cannot come from one
    // left by the first start.
    EXPECT_NE(LI::holder().current()->playlistId(), pl);

    SearchModel* model = openSearch();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(w.item("searchField")->hasActiveFocus()) << "typing goes to the field";
    ASSERT_TRUE(w.waitFor([&] {
        return model->langCodeList() == QStringList{"DE", "TR"};
    })) << model->langCodeList().join(",").toStdString();
    // Checked once the codes have arrived: a choice dropped while the list was still empty would
    // show up here.
    EXPECT_EQ(w.prefs.text("search_langs").value_or(""), R"(["DE"])");
    EXPECT_EQ(model->selectedLangList(), QStringList{"DE"});
    QQuickItem* chips = w.item("searchLangChips");
    ASSERT_NE(chips, nullptr);
    EXPECT_TRUE(chips->isVisible());
    w.picture(testName());
}

TEST_F(SearchTabWindowTest, TheFilmTabsCategoryNarrowsTheSearch) {
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(ready());
    addFilm(911, "DE | Filme");
    // Same query, other category: this film must stay out of the narrowed search and return with
    // the wide one.
    addFilm(912, "TR | Filme");
    VodCatalogObject* films = holder("filmCatalog");
    ASSERT_NE(films, nullptr);
    w.shell().setTab("filme");
    ASSERT_TRUE(w.waitFor([&] {
        // The tab's model and its rows can come later than the tab switch, so both are polled. A
        // category's row id is "g:" followed by its name.
        if (!films->vm()) return false;
        for (int i = 0; i < films->vm()->rows()->count(); ++i)
            if (films->vm()->rows()->get(i).value("rowId").toString() == "g:DE | Filme") return true;
        return false;
    }));
    films->vm()->select(QStringLiteral("g:DE | Filme"));

    SearchModel* model = openSearch();
    ASSERT_NE(model, nullptr);
    // The test never sets this scope; it follows from the category selected before the search tab
    // was opened.
    EXPECT_EQ(model->scopeText(), "group");
    EXPECT_FALSE(model->contextTitle().isEmpty());
    model->setQuery("fundstuck");
    // Waits for the search to finish, not for a count, so that a wrong number of hits fails at the
    // next line with its value.
    ASSERT_TRUE(w.waitFor([&] { return model->searched(); }));
    ASSERT_EQ(model->shown().films.size(), 1u);
    EXPECT_EQ(model->shown().films.front().category, std::optional<std::string>("DE | Filme"));
    EXPECT_TRUE(w.item("searchContextChip")->isVisible());

    // Back to all sections, both films are found.
    model->setScopeText(QStringLiteral("all"));
    // The query is not set again, the change of scope alone has to widen the result. searched()
    // was already true before it, so the wait is on the count.
    EXPECT_TRUE(w.waitFor([&] { return model->shown().films.size() == 2; }));
}

} // namespace
} // namespace ondrel::test
