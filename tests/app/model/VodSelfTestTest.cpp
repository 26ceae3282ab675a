/*
 * Runs the VOD self-test script on a real catalogue holder and checks what it logs, plays and
 * stores. start() builds the switches, the script and the holder; the holder's callback hands it
 * to the script's hook, which puts its steps on a manual timer, and runAll() advances that timer
 * until no step is left. The tests then read the collected log lines, the recorded play calls, the
 * store and the holder.
 */
#include "app/model/VodSelfTest.h"

#include "core/model/vod/VodCatalog.h"
#include "core/program/Kanit.h"
#include "tests/core/model/vod/VodFixture.h"

#include <chrono>

namespace ondrel::test {
namespace {

class VodSelfTestTest : public VodFixture {
protected:
    // What one play call received. The script passes the films as a function, so they are fetched
    // during the call and kept here as a plain list.
    struct Played {
        CatalogItem item;
        std::optional<EpisodeRef> episode;
        std::vector<CatalogItem> films;
        std::optional<double> from;
    };

    // The script over a films holder, its waits kept to be run by the test.
    void start(Kanit::Env env, CatalogKind kind = CatalogKind::vod) {
        // The script needs this entry to run; the last test leaves it out and sees no wait
        // scheduled.
        env.emplace("ONDREL_KANIT", "1");
        kanit = std::make_unique<Kanit>(env);
        script = std::make_unique<VodSelfTest>(VodSelfTest::Setup{
            .kanit = *kanit,
            .timers = waits,
            .play =
                [this](const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                       const std::optional<SeriesDetail>&, VodSession::PanelFilms films,
                       std::optional<double> from) {
                    played.push_back({item, episode, films ? films() : std::vector<CatalogItem>{}, from});
                },
            .log = [this](std::string_view line) { lines.emplace_back(line); },
            .lang = [] { return std::string("de"); }});
        // The callback reaches the script through the fixture's member, so the script must be in
        // place before the holder is attached.
        holder = std::make_unique<VodCatalog>(
            kind, VodCatalog::Setup{
                      .makeModel = [this](CatalogKind k, CatalogStore& s,
                                          int64_t id) { return VodModel::make(k, s, id, services()); },
                      .kanit = [this](VodCatalog& h) { script->hook(h); }});
        holder->attach({.store = store.get(), .activeId = playlist, .catalogVersion = 1}, true);
        settle();
    }
    // Runs the waits in order, with what each brings about; every wait of the script is a
    // whole number of half seconds.
    void runAll() {
        // A step may schedule another wait, so the count is read afresh each round; a script that
        // kept on scheduling would never leave this loop.
        while (waits.pending() > 0) {
            waits.advance(std::chrono::milliseconds(500));
            settle();
        }
    }
    std::vector<std::string> starting(const std::string& tag) const {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.starts_with(tag)) out.push_back(line);
        return out;
    }

    std::unique_ptr<Kanit> kanit;
    std::unique_ptr<VodSelfTest> script;
    std::unique_ptr<VodCatalog> holder;
    // The script's waits, apart from the models' timers.
    ManualTimerSource waits;
    std::vector<std::string> lines;
    std::vector<Played> played;
};

TEST_F(VodSelfTestTest, TheRowSwitchMatchesAKeyBeforeALabel) {
    // The label "Alle Filme" also contains "alle", so matching labels first could pick that
    // category. The log line shows secili=alle, the key of the row that holds both films.
    films({{"a", "Alle Filme", "Zeta"}, {"b", "Drama", "Alpha"}});
    start({{"ONDREL_KANIT_SATIR", "alle"}, {"ONDREL_KANIT_SIRALA", "az"}});
    runAll();
    EXPECT_EQ(starting("VOD satir="),
              (std::vector<std::string>{
                  "VOD satir=3 [I18n.catAll=2, Alle Filme=1, Drama=1] secili=alle siralama=az"}));
    // Sorted by title: Alpha comes first although Zeta was added before it.
    EXPECT_EQ(starting("VOD ilk="), (std::vector<std::string>{"VOD ilk=Alpha | Zeta"}));
    EXPECT_EQ(prefs.text("sort_vod_" + std::to_string(playlist)), "az");
    EXPECT_TRUE(starting("DETAY").empty());
}

TEST_F(VodSelfTestTest, TheRowSwitchFindsACategoryByKeyOrByPartOfItsLabel) {
    films({{"a", "Action"}, {"b", "Drama"}});
    // "RAM" sits inside "Drama" once case is ignored, so part of a label is enough; the selected
    // key is the label with g: in front.
    start({{"ONDREL_KANIT_SATIR", "RAM"}});
    runAll();
    EXPECT_EQ(holder->vm()->selected(), "g:Drama");
    // start() replaces kanit first, so the holder and script of the first run are dropped
    // beforehand, the holder first because its callback calls the script.
    holder = nullptr;
    script = nullptr;
    // The label "Action" does not contain "g:Action", so only a match by key can find this row.
    start({{"ONDREL_KANIT_SATIR", "g:Action"}});
    runAll();
    EXPECT_EQ(holder->vm()->selected(), "g:Action");
}

TEST_F(VodSelfTestTest, AnUnmatchedDetailNameOpensTheFirstTitleAndPlaysItWithTheGrid) {
    films({{"a", "Action", "Erster"}, {"b", "Action", "Zweiter"}});
    // The position is saved in milliseconds and played in seconds: 12000 arrives as 12.0 below.
    store->saveResume(key("a"), 12'000, 90'000);
    start({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_DETAY_AD", "nichts"}, {"ONDREL_KANIT_OYNAT", "1"}});
    runAll();
    ASSERT_EQ(starting("DETAY").size(), 1u);
    EXPECT_EQ(starting("DETAY")[0],
              "DETAY id=" + key("a") +
                  " bilgi=yok ozet=yok arka=yok afis=yok meta= dugme=I18n.btnContinue fav=false son=false");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].item.id, key("a"));
    EXPECT_EQ(played[0].from, 12.0);
    // Both films of the grid go along with the call, not just the opened one.
    EXPECT_EQ(played[0].films.size(), 2u);
    EXPECT_EQ(holder->detail()->item().id, key("a"));
}

TEST_F(VodSelfTestTest, TheMarkSwitchFlipsTheFavouriteOnceThenClosesThePage) {
    films({{"a", "Action"}, {"b", "Action"}});
    // Film b starts as a favourite, so one flip turns it off; a second flip would turn it on again
    // and fail the check.
    store->toggleCatalogFavorite(item("b"));
    start({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_DETAY_AD", "b"}, {"ONDREL_KANIT_MERKEN", "1"}});
    runAll();
    EXPECT_FALSE(store->isCatalogFavorite(key("b")));
    EXPECT_FALSE(holder->detail());
    EXPECT_EQ(starting("MERKEN"),
              (std::vector<std::string>{"MERKEN fav=false satir=[I18n.catAll=2, Action=2]"}));
    EXPECT_TRUE(played.empty());
}

TEST_F(VodSelfTestTest, ASeriesWithoutAnEpisodeToContinuePlaysNothing) {
    series({{"s", "Krimi"}});
    start({{"ONDREL_KANIT_DETAY", "1"}, {"ONDREL_KANIT_OYNAT", "1"}}, CatalogKind::series);
    runAll();
    // The page still opens and is logged; only the play call is left out.
    EXPECT_EQ(starting("DETAY").size(), 1u);
    EXPECT_TRUE(played.empty());
}

TEST_F(VodSelfTestTest, TheScriptRunsOncePerHolder) {
    films({{"a", "Action"}});
    start({});
    runAll();
    const int64_t other =
        store->addPlaylist(Playlist{.name = "Q", .type = "M3U", .url = "http://host/q.m3u", .createdAt = 2});
    // The same holder moves to another playlist. The script has already run for it, so the count
    // of VOD lines stays at one.
    holder->attach({.store = store.get(), .activeId = other, .catalogVersion = 1}, true);
    runAll();
    EXPECT_EQ(starting("VOD satir=").size(), 1u);
}

TEST_F(VodSelfTestTest, OutsideTheSelfTestNothingRuns) {
    films({{"a", "Action"}});
    // Built by hand because start() would add ONDREL_KANIT. The play function can stay empty, as
    // no step is to run.
    kanit = std::make_unique<Kanit>(Kanit::Env{});
    script = std::make_unique<VodSelfTest>(VodSelfTest::Setup{
        .kanit = *kanit, .timers = waits, .play = {}, .log = [this](std::string_view line) {
            lines.emplace_back(line);
        }});
    VodCatalog plain(CatalogKind::vod,
                     {.makeModel = [this](CatalogKind k, CatalogStore& s,
                                          int64_t id) { return VodModel::make(k, s, id, services()); },
                      .kanit = [this](VodCatalog& h) { script->hook(h); }});
    plain.attach({.store = store.get(), .activeId = playlist, .catalogVersion = 1}, true);
    EXPECT_EQ(waits.pending(), 0u);
    EXPECT_FALSE(plain.kanitDone());
}

} // namespace
} // namespace ondrel::test
