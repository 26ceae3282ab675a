/*
 * Checks the search screen in a real window over a real model, once in German and once in Arabic.
 * The fixture fills a small catalog, publishes its list index and drives timers, workers and main
 * queue by hand. A test shows the window, sets a query, settles the model and then waits briefly
 * so that the event loop can update the scene. Items are found by their object names, and several
 * cases also save a picture.
 */
#include "app/look/LogoView.h"
#include "app/search/SearchModel.h"
#include "core/base/MainQueue.h"
#include "core/lists/index/LI.h"
#include "core/prefs/Preferences.h"
#include "tests/core/search/SearchFixture.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/qt/SceneWindow.h"

#include <QFont>
#include <QPointer>
#include <QQmlEngine>
#include <QTest>
#include <algorithm>
#include <chrono>

namespace ondrel::test {
namespace {

using namespace std::chrono_literals;

// The screen over the real model on a small demo catalog, in German and Arabic.
class SearchViewTest : public SearchFixture, public ::testing::WithParamInterface<std::string> {
protected:
    SearchViewTest() {
        clock.setWallMs(kNow * 1000);
        // A fixture is made for each test, but the static keeps the type registration to one per
        // process.
        static const bool registered = [] {
            qmlRegisterType<LogoView>("Ondrel.Views", 1, 0, "LogoView");
            return true;
        }();
        (void)registered;
        // "demo" matches three of the four channels. "Das Erste HD" does not match by name; its
        // "ard" ties it to the programme below.
        live({{1, "Das Erste HD", "DE | Vollprogramm", "ard", 7},
              {2, "ZDF Demo", "DE | Vollprogramm"},
              {3, "TRT Demo", "TR | Ulusal"},
              {4, "Demo Sport", "FR | Sport"}});
        films({{"f1", 1, "Demo Film", "DE | Filme", 100}, {"f2", 2, "Der Demo Fall", "TR | Filmler", 50}});
        series({{"s1", 1, "Demo Serie", "DE | Serien", 10}});
        // Ran from two hours to one hour before the fixture's clock, so it is a past programme for
        // the archive section.
        programmes({programme("ard", kNow - 7200, kNow - 3600, "Demo Tagesschau")});
        // Built once the store is filled, because the index takes its channels from there. The
        // region chips depend on it.
        LI::holder().buildNow(1, store->channelsAll(1),
                              {{"DE | Filme", "DE | Filme"}, {"TR | Filmler", "TR | Filmler"}},
                              {{"DE | Serien", "DE | Serien"}}, ChannelAliases{});
    }
    // The index holder is static and would carry this catalog into the next test.
    ~SearchViewTest() override { LI::holder().reset(); }

    std::unique_ptr<SearchModel> make() {
        return std::make_unique<SearchModel>(SearchModel::Setup{
            .store = *store,
            .epg = *epg,
            .playlistId = 1,
            .prefs = prefs,
            .timers = timers,
            .main = main,
            .detach = [this](std::function<void()> job) { jobs.push_back(std::move(job)); },
            .clock = clock,
        });
    }
    void settle() {
        // A pumped answer can start another wait or job; three rounds carry such follow-up work
        // through as well.
        for (int round = 0; round < 3; ++round) {
            timers.advance(200ms);
            while (!jobs.empty()) {
                // Moved out and erased before the call, since the job may add to the list.
                auto job = std::move(jobs.front());
                jobs.erase(jobs.begin());
                job();
            }
            main.pump();
        }
    }
    std::unique_ptr<SceneWindow> show(SearchModel& model) {
        auto window = std::make_unique<SceneWindow>(
            GetParam(),
            SceneWindow::Scene{.imports = "import \"file://" ONDREL_QML_DIR "/search\"",
                               .body = "SearchView { anchors.fill: parent; model: searchModel; "
                                       "pal: theme }",
                               .objects = {{"searchModel", QVariant::fromValue<QObject*>(&model)}}});
        // The screen refreshes the model when it appears; this finishes that work before the test
        // looks.
        settle();
        return window;
    }
    // build/screens/SearchViewTest.<case>_<language>.png
    static void shot(SceneWindow& window) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A case name such as "NothingFoundSaysSo/ar" holds a slash, which would be read as a
        // folder in the file name.
        std::replace(name.begin(), name.end(), '/', '_');
        window.save("SearchViewTest." + name);
    }
    // An item that was never built counts as not shown, so a false result does not prove that it
    // exists.
    static bool shown(SceneWindow& window, const char* name) {
        QQuickItem* item = window.item(QString::fromLatin1(name));
        return item && item->isVisible();
    }

    MemoryPreferences prefs;
    ManualTimerSource timers;
    ManualMainQueue main;
    std::vector<std::function<void()>> jobs;
};

TEST_P(SearchViewTest, AnEmptyFieldShowsOnlyTheHint) {
    auto model = make();
    auto window = show(*model);
    EXPECT_TRUE(shown(*window, "searchHint"));
    EXPECT_FALSE(shown(*window, "searchNone"));
    EXPECT_FALSE(shown(*window, "searchLangNote"));
    EXPECT_TRUE(window->items("searchLiveRow").empty());
    EXPECT_FALSE(shown(*window, "searchClear"));
    shot(*window);
}

TEST_P(SearchViewTest, ADemoWordFillsTheFourSections) {
    auto model = make();
    auto window = show(*model);
    model->setQuery("demo");
    settle();
    // The model is settled, but the scene builds its rows in the event loop, which runs during
    // this wait.
    QTest::qWait(50);
    EXPECT_EQ(window->items("searchLiveRow").size(), 3u);
    // Two films and one series share the poster item.
    EXPECT_EQ(window->items("searchPoster").size(), 3u);
    EXPECT_TRUE(shown(*window, "searchClear"));
    EXPECT_FALSE(shown(*window, "searchHint"));
    // The films carry their category chips; the one series category gives none.
    std::vector<std::string> chips;
    for (QQuickItem* tag : window->items("searchPosterTag"))
        chips.push_back(tag->childItems().front()->property("text").toString().toStdString());
    // Sorted so that the check does not depend on the order in which the items are found.
    std::sort(chips.begin(), chips.end());
    EXPECT_EQ(chips, (std::vector<std::string>{"DE", "TR"}));
    shot(*window);
    // The programme row below the fold is built once it comes into view.
    QQuickItem* results = window->item(QStringLiteral("searchResults"));
    ASSERT_TRUE(results);
    QMetaObject::invokeMethod(results, "positionViewAtEnd");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->items("searchArchiveRow").size() == 1u; }, 10'000));
}

TEST_P(SearchViewTest, ANarrowerQueryKeepsTheRowsItStillShows) {
    auto model = make();
    auto window = show(*model);
    const auto rowNamed = [&](const QString& name) -> QQuickItem* {
        // The row's data is a property of its parent item, so the name is read from there.
        for (QQuickItem* row : window->items("searchLiveRow"))
            if (row->parentItem()->property("row").toMap().value("name").toString() == name) return row;
        return nullptr;
    };
    model->setQuery("demo");
    settle();
    QTest::qWait(50);
    // The guarded pointer turns null if the row is deleted. Finding the same item after the
    // narrower query shows that the row was kept and not built anew.
    const QPointer<QQuickItem> sport = rowNamed(QStringLiteral("Demo Sport"));
    ASSERT_TRUE(sport);
    model->setQuery("demo sp");
    settle();
    QTest::qWait(50);
    EXPECT_EQ(window->items("searchLiveRow").size(), 1u);
    EXPECT_EQ(rowNamed(QStringLiteral("Demo Sport")), sport.data());
}

TEST_P(SearchViewTest, ChipsFilterAndTagTheHeaders) {
    auto model = make();
    auto window = show(*model);
    model->setQuery("demo");
    settle();
    // No settling is needed: a chip filters the results already there, leaving "TRT Demo" as the
    // one channel row.
    model->toggleLang(std::string("TR"));
    QTest::qWait(50);
    EXPECT_EQ(window->items("searchLiveRow").size(), 1u);
    ASSERT_TRUE(shown(*window, "searchLangNote"));
    // Arabic letters have no oblique face: the note leans only in a Latin language.
    EXPECT_EQ(window->item(QStringLiteral("searchLangNote"))->property("font").value<QFont>().italic(),
              !SceneWindow::rightToLeft(GetParam()));
    bool tagged = false;
    for (QQuickItem* header : window->items("searchHeader"))
        tagged = tagged || header->property("text").toString().endsWith(QStringLiteral(" · TR"));
    EXPECT_TRUE(tagged);
    shot(*window);
}

TEST_P(SearchViewTest, TheModelOfANewPlaylistAppearsOnTheShownScreen) {
    auto first = make();
    auto window = show(*first);
    auto next = make();
    QQuickItem* view = window->item(QStringLiteral("searchView"));
    ASSERT_TRUE(view);
    // Only the property of the view changes; the window stays open, so the new model has to get
    // its refresh from the change of model.
    view->setProperty("model", QVariant::fromValue<QObject*>(next.get()));
    settle();
    // Its appearance refreshed it: the region map gave its chips.
    EXPECT_EQ(next->langCodeList(), (QStringList{"DE", "TR", "FR"}));
}

TEST_P(SearchViewTest, AGroupContextShowsItsChip) {
    auto model = make();
    // Set before the window exists, so the screen has to read the context when it opens and not
    // only follow its changes.
    model->setContext(SearchGroupScope{SearchGroupScope::Kind::live, "DE | Vollprogramm", "Vollprogramm"});
    auto window = show(*model);
    model->setQuery("demo");
    settle();
    QTest::qWait(50);
    EXPECT_TRUE(shown(*window, "searchContextChip"));
    EXPECT_FALSE(shown(*window, "searchLangChips"));
    // The group holds two channels, but only "ZDF Demo" contains the word.
    EXPECT_EQ(window->items("searchLiveRow").size(), 1u);
    shot(*window);
}

TEST_P(SearchViewTest, NothingFoundSaysSo) {
    auto model = make();
    auto window = show(*model);
    model->setQuery("zzzz");
    settle();
    QTest::qWait(50);
    EXPECT_TRUE(shown(*window, "searchNone"));
    shot(*window);
}

// One left-to-right and one right-to-left language; the code becomes the end of the case name and
// so of the picture's name.
INSTANTIATE_TEST_SUITE_P(Languages, SearchViewTest, ::testing::Values("de", "ar"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
