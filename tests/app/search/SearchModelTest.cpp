/*
 * Checks the search model from typed text to shown results, with each stage driven by hand. A
 * query starts a wait on the manual timers, the end of the wait queues a worker job, and the job's
 * answer reaches the model only when the main queue is pumped. Tests stop between these stages or
 * swap their order to check restarted waits, late answers and stored preferences. The list index
 * is shared between tests through a static holder, so the fixture resets it.
 */
#include "app/search/SearchModel.h"

#include "core/base/MainQueue.h"
#include "core/lists/index/LI.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"
#include "tests/core/search/SearchFixture.h"
#include "tests/support/ManualTimerSource.h"

#include <chrono>

namespace ondrel::test {
namespace {

using namespace std::chrono_literals;
using Scope = SearchModel::Scope;

// Worker jobs that run only when the test says so, in any order it likes.
struct ManualWorkers {
    std::vector<std::function<void()>> jobs;
    // The job is moved out and erased before it is called, because a job may queue another one and
    // so change the vector while it runs. Later jobs move down by one: after run(1), the job at 0
    // keeps its index. An index past the end throws from at().
    void run(size_t index) {
        auto job = std::move(jobs.at(index));
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
        job();
    }
    // Runs the oldest job first and looks at the list afresh each round, so jobs queued by a
    // running job are run as well.
    void runAll() {
        while (!jobs.empty())
            run(0);
    }
};

class SearchModelTest : public SearchFixture {
protected:
    // kNow counts seconds and the clock takes milliseconds.
    SearchModelTest() { clock.setWallMs(kNow * 1000); }

    std::unique_ptr<SearchModel> make() {
        // Jobs handed to detach are only stored, so nothing runs until a test asks workers for it.
        // Stored chips are read while the model is made, so a test that needs them writes the
        // preferences first.
        return std::make_unique<SearchModel>(SearchModel::Setup{
            .store = *store,
            .epg = *epg,
            .playlistId = 1,
            .prefs = *prefs,
            .timers = timers,
            .main = main,
            .detach = [this](std::function<void()> job) { workers.jobs.push_back(std::move(job)); },
            .clock = clock,
        });
    }
    // Lets the wait pass, runs the searches and hands their answers to the model.
    void settle() {
        // The order is fixed: the job exists only after the 200 ms wait has run out, and its
        // answer is on the main queue only after the job has run.
        timers.advance(200ms);
        workers.runAll();
        main.pump();
    }
    static std::vector<std::string> names(const std::vector<Channel>& channels) {
        std::vector<std::string> out;
        for (const Channel& c : channels)
            out.push_back(c.name);
        return out;
    }
    // The region map reads the identities of the published list index.
    void publishIndex(const std::vector<ListIndexHolder::Pair>& films = {}) {
        // Takes the channels the store holds at this moment, so it must come after live().
        LI::holder().buildNow(1, store->channelsAll(1), films, {}, ChannelAliases{});
    }
    // The holder outlives the fixture; without the reset the next test would start with this
    // test's index.
    ~SearchModelTest() override { LI::holder().reset(); }

    // Held by pointer so that a test can close the file and open it again.
    std::unique_ptr<FilePreferences> prefs = std::make_unique<FilePreferences>(dir / "prefs.json");
    ManualTimerSource timers;
    ManualMainQueue main;
    ManualWorkers workers;
};

TEST_F(SearchModelTest, AChangeWithinTheWaitGivesOneSearchForTheLastText) {
    live({{1, "Abc one"}, {2, "Abd two"}});
    auto model = make();
    model->setQuery("ab");
    timers.advance(150ms);
    // The second change comes 150 ms into the first wait. At 300 ms only 150 ms have passed since
    // it, so no job exists yet; the last 50 ms complete the 200 ms and give a single job.
    model->setQuery("abc");
    timers.advance(150ms);
    EXPECT_TRUE(workers.jobs.empty()) << "the wait restarted";
    timers.advance(50ms);
    ASSERT_EQ(workers.jobs.size(), 1u);
    workers.runAll();
    main.pump();
    EXPECT_TRUE(model->searched());
    EXPECT_EQ(names(model->groups().live), (std::vector<std::string>{"Abc one"}));
}

TEST_F(SearchModelTest, ALateAnswerForAnOlderQueryIsDropped) {
    live({{1, "Abc one"}, {2, "Abd two"}});
    auto model = make();
    model->setQuery("ab");
    timers.advance(200ms);
    model->setQuery("abd");
    timers.advance(200ms);
    ASSERT_EQ(workers.jobs.size(), 2u);
    // Job 1 searches for "abd" and job 0 for "ab". The newer answer arrives first; if the older
    // one were then accepted, both channels would be listed.
    workers.run(1);
    main.pump();
    workers.run(0);
    main.pump();
    EXPECT_EQ(names(model->groups().live), (std::vector<std::string>{"Abd two"}));
}

TEST_F(SearchModelTest, EarlierResultsStayWhileTheNextSearchWaits) {
    live({{1, "Abc one"}, {2, "Abd two"}});
    auto model = make();
    model->setQuery("ab");
    settle();
    ASSERT_EQ(model->groups().live.size(), 2u);
    model->setQuery("abz");
    // The new text is still waiting, so the model keeps the answer for "ab": two rows and the
    // searched state. Only the answer for "abz" empties the list.
    EXPECT_TRUE(model->searched());
    EXPECT_EQ(model->groups().live.size(), 2u);
    settle();
    EXPECT_TRUE(model->groups().live.empty());
    EXPECT_TRUE(model->searched());
}

TEST_F(SearchModelTest, HintFollowsTheNormalFormAndIgnoresBlanks) {
    live({{1, "Strasse"}});
    auto model = make();
    // A finished search comes first so that the short texts below have results to clear.
    model->setQuery("ab");
    settle();
    struct Case {
        const char* typed;
        bool hint;
        bool searches;
    };
    // A single letter asks for more text, while blanks and an empty field do not. "é" stays one
    // letter once its blanks are ignored, but "ß" counts as "ss", which is long enough to search
    // and is found in "Strasse".
    const Case cases[] = {
        {"a", true, false},   {" \t ", false, false}, {"", false, false},
        {" é ", true, false}, {"ß", false, true},
    };
    for (const Case& c : cases) {
        model->setQuery(c.typed);
        EXPECT_EQ(model->hint(), c.hint) << c.typed;
        // No timer is left over from the settled "ab", so a pending one can only come from a text
        // in this table.
        EXPECT_EQ(timers.pending() > 0, c.searches) << c.typed;
        if (!c.searches) {
            EXPECT_FALSE(model->searched()) << c.typed;
            EXPECT_TRUE(model->groups().isEmpty()) << c.typed;
        }
    }
    // The last case, "ß", is still waiting and is searched here.
    settle();
    EXPECT_EQ(names(model->groups().live), (std::vector<std::string>{"Strasse"}));
}

TEST_F(SearchModelTest, RecentQueriesAreStoredAsAJsonList) {
    auto model = make();
    model->setQuery("  Krimi ");
    model->commitRecent();
    model->setQuery("KRIMI");
    model->commitRecent();
    // The first two queries differ only in case and outer blanks, so they share one entry with the
    // latest spelling. "x" is too short to be kept, which leaves just "KRIMI".
    model->setQuery("x");
    model->commitRecent();
    // The store is closed first, so the check reads what reached the file and not what is held in
    // memory.
    prefs.reset();
    FilePreferences reread(dir / "prefs.json");
    EXPECT_EQ(reread.text(SearchModel::recentsKey), std::optional<std::string>(R"(["KRIMI"])"));
    prefs = std::make_unique<FilePreferences>(dir / "prefs.json");
    EXPECT_EQ(make()->recents(), (std::vector<std::string>{"KRIMI"}));
}

TEST_F(SearchModelTest, ChipsFilterTheShownResultsButNotAGroupContext) {
    live({{1, "Info de", "DE | News"},
          {2, "Info tr", "TR | Haber"},
          {3, "Info fr", "FR | Info"},
          {4, "Info none", std::nullopt}});
    publishIndex();
    prefs->set(SearchModel::langsKey, std::string(R"(["DE","TR"])"));
    auto model = make();
    model->refreshIndex();
    model->setQuery("info");
    settle();
    EXPECT_EQ(model->langCodes(), (std::vector<std::string>{"DE", "TR", "FR"}));
    // "Info none" has no group and so no region, and stays visible under any choice of chips. Only
    // "Info fr" falls outside DE and TR, hence the hidden count of 1.
    EXPECT_EQ(names(model->shown().live), (std::vector<std::string>{"Info de", "Info tr", "Info none"}));
    EXPECT_EQ(model->hiddenByLang(), 1);
    EXPECT_EQ(model->filterTag(), " · DE+TR");
    // Inside a group the chips are suspended: the FR channel shows although only DE and TR are
    // chosen, and nothing counts as hidden.
    model->setContext(SearchGroupScope{SearchGroupScope::Kind::live, "FR | Info", "FR"});
    settle();
    EXPECT_EQ(names(model->shown().live), (std::vector<std::string>{"Info fr"}));
    EXPECT_EQ(model->hiddenByLang(), 0);
    // No code means every chip is taken off. The empty choice is stored as an empty list, not
    // removed.
    model->toggleLang(std::nullopt);
    EXPECT_EQ(model->filterTag(), "");
    EXPECT_EQ(prefs->text(SearchModel::langsKey), std::optional<std::string>("[]"));
}

TEST_F(SearchModelTest, ARefreshDropsChipsNoLongerOffered) {
    live({{1, "Info de", "DE | News"}, {2, "Info tr", "TR | Haber"}});
    publishIndex();
    prefs->set(SearchModel::langsKey, std::string(R"(["DE","XX"])"));
    auto model = make();
    // Stored codes are taken over unchecked at first; only a region map can tell which of them are
    // offered.
    EXPECT_EQ(model->selectedLangs(), (std::set<std::string>{"DE", "XX"}));
    model->refreshIndex();
    // The map is a worker job of its own and needs no timer to start.
    workers.runAll();
    main.pump();
    // No channel belongs to XX, so it leaves the choice and the stored list too.
    EXPECT_EQ(model->selectedLangs(), (std::set<std::string>{"DE"}));
    EXPECT_EQ(prefs->text(SearchModel::langsKey), std::optional<std::string>(R"(["DE"])"));
}

TEST_F(SearchModelTest, AnOlderRefreshsMapNeverReplacesANewerOne) {
    films({{"f1", 1, "Film de", "DE | Filme"}, {"f2", 2, "Film tr", "TR | Filme"}});
    publishIndex({{"DE | Filme", "DE | Filme"}, {"TR | Filme", "TR | Filme"}});
    prefs->set(SearchModel::langsKey, std::string(R"(["TR"])"));
    // Hides the TR film category of playlist 1, so a map made now offers DE alone.
    prefs->set("vw_cat_hidden_movie_1", std::string(R"(["TR | Filme"])"));
    auto model = make();
    model->refreshIndex(); // sees TR hidden
    prefs->set("vw_cat_hidden_movie_1", std::string("[]"));
    model->refreshIndex();
    timers.advance(200ms);
    workers.run(1); // the newer map first
    main.pump();
    EXPECT_EQ(model->langCodes(), (std::vector<std::string>{"DE", "TR"}));
    // The older map arrives last. If it replaced the newer one, TR would vanish from the codes and
    // its chosen chip would be dropped with it.
    workers.runAll();
    main.pump();
    EXPECT_EQ(model->langCodes(), (std::vector<std::string>{"DE", "TR"}));
    EXPECT_EQ(model->selectedLangs(), (std::set<std::string>{"TR"}));
}

TEST_F(SearchModelTest, ContextsSetTheScopeAndOnlyGroupChangesSearchAgain) {
    live({{1, "Sport eins", "Sport"}, {2, "Sport news", "News"}});
    films({{"f1", 1, "Sport film", "Doku"}});
    auto model = make();
    model->setQuery("sport");
    settle();
    // The answer already holds every section, so a section scope only picks from it. A group
    // context restricts the search itself and needs a new one.
    model->setScope(Scope::films);
    EXPECT_EQ(timers.pending(), 0u) << "a section scope searches nothing";
    model->setContext(SearchGroupScope{SearchGroupScope::Kind::live, "Sport", "Sport"});
    EXPECT_EQ(model->scope(), Scope::group);
    settle();
    EXPECT_EQ(names(model->groups().live), (std::vector<std::string>{"Sport eins"}));
    EXPECT_TRUE(model->groups().films.empty());
    model->setContext(SearchGroupScope{SearchGroupScope::Kind::films, "Doku", "Doku"});
    settle();
    EXPECT_EQ(model->groups().films.size(), 1u);
    EXPECT_TRUE(model->groups().live.empty());
    // Leaving the group widens the scope to all and searches again, as the last answer held only
    // the films of "Doku".
    model->setContext(std::nullopt); // from the settings tab
    EXPECT_EQ(model->scope(), Scope::all);
    settle();
    EXPECT_EQ(model->groups().live.size(), 2u);
    EXPECT_EQ(model->groups().films.size(), 1u);
}

TEST_F(SearchModelTest, ARefreshSearchesAgainWithTheNewChannels) {
    live({{1, "Neu eins"}});
    auto model = make();
    model->setQuery("neu");
    settle();
    live({{2, "Neu zwei"}});
    // The query has not changed, so it is the refresh that starts the new search; the first
    // channel is still in the store beside the second.
    model->refreshIndex();
    settle();
    EXPECT_EQ(model->groups().live.size(), 2u);
}

TEST_F(SearchModelTest, TheFavouriteEntryReadsAndChangesTheDefaultList) {
    // The model is made for playlist 1, so the new playlist must get that id.
    ASSERT_EQ(store->addPlaylist(Playlist{.name = "P", .type = "M3U", .url = "http://h/list.m3u"}), 1);
    live({{1, "Fav"}});
    const Channel channel = store->channelsAll(1).front();
    const int64_t other = store->createFavList(1, "Other");
    // Puts the channel in a second list, to show that the model looks at the default list alone.
    store->toggleFavorite(other, channel);
    auto model = make();
    EXPECT_FALSE(model->isFavorite(channel)) << "only in another list";
    int after = 0;
    int notices = 0;
    QObject::connect(model.get(), &SearchModel::changed, [&] { ++notices; });
    // The callback runs after the model has signalled its change, so whoever acts in it finds
    // listeners already told. Both wait for the worker's write and the pump of the main queue.
    model->toggleFavorite(channel, [&] {
        EXPECT_EQ(notices, 1) << "the change notice comes first";
        ++after;
    });
    EXPECT_EQ(after, 0) << "the write waits for a worker";
    workers.runAll();
    main.pump();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(model->isFavorite(channel));
}

TEST_F(SearchModelTest, TheSelfTestFillsAnEmptyFieldAndTracesOnceLater) {
    live({{1, "Demo eins", "News"}});
    films({{"f1", 1, "Demo film"}});
    std::vector<std::string> lines;
    auto model = make();
    model->setSelfTest({.query = "demo", .log = [&](const std::string& line) { lines.push_back(line); }});
    model->appeared();
    EXPECT_EQ(model->query(), "demo");
    settle();
    EXPECT_TRUE(lines.empty());
    // Nothing is logged when the results arrive; the line comes within the next 1300 ms and counts
    // one channel and one film.
    timers.advance(1300ms);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"ARA q=demo kapsam=all - canli=1 film=1 dizi=0 arsiv=0 diller="}));
    // With text in the field, a second appearance neither overwrites it nor logs another line.
    model->setQuery("other");
    model->appeared();
    timers.advance(2000ms);
    EXPECT_EQ(model->query(), "other");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SearchModelTest, RowsPlayTheChannelShownAtTheirPlace) {
    live({{1, "Play eins"}, {2, "Play zwei"}});
    auto model = make();
    std::vector<std::string> calls;
    model->setActions({.target = {.clearGroup = [&] { calls.push_back("group"); },
                                  .play = [&](const Channel& c) { calls.push_back("play " + c.name); },
                                  .openLive = [&] { calls.push_back("live"); },
                                  .fullscreen = [&] { calls.push_back("full"); },
                                  .playCatchUp = {}}});
    model->setQuery("play");
    settle();
    // Rows count from zero, so 1 is "Play zwei". The group filter is cleared before the channel
    // plays, and fullscreen comes last, after the live screen is open.
    model->playLive(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"group", "play Play zwei", "live", "full"}));
    EXPECT_EQ(model->blocks(), (QStringList{"live"}));
}

} // namespace
} // namespace ondrel::test
