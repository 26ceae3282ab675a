/*
 * Runs the search service against real stores and checks which rows come back, in what order and
 * up to what limit. A test writes channels, films, series or programmes, searches through run(),
 * and compares ids. Live results come from a channel list the service reads once and keeps; films
 * and programmes are matched in the database, and each programme is then tied to a channel that
 * can replay it. The last tests cover that kept list under failure and threads, and the region
 * map, which relies on process-wide state.
 */
#include "SearchFixture.h"
#include "core/lists/index/LI.h"

#include <atomic>
#include <thread>

namespace ondrel::test {
namespace {

using Scope = SearchGroupScope;

class SearchServiceTest : public SearchFixture {
protected:
    // Built after the base class has opened the stores and destroyed before they close. Each test
    // gets a new fixture, so no kept channel list passes from one test to the next.
    SearchService service{*store, *epg};
};

TEST_F(SearchServiceTest, ShortQueriesGiveNoRecordAtAll) {
    live({{1, "Alpha"}});
    EXPECT_FALSE(run(service, "a").has_value());
    EXPECT_FALSE(run(service, "  a ").has_value());
    ASSERT_TRUE(run(service, "al").has_value());
    // Capitals find "Alpha" too, because query and name are compared in their normal form.
    EXPECT_EQ(nums(run(service, "AL")->live), (std::vector<int64_t>{1}));
}

TEST_F(SearchServiceTest, CopiesUnderOneCardGiveTheNewestAndAmongEqualsTheLowestNumber) {
    // k1 and k3 tie at 100, and k1 wins by its lower number although k3 was written first; k2 is
    // older. Without a card the name decides: n2 (20) beats n1 (10), and their different
    // categories do not keep them apart.
    films({
        {"k3", 3, "Heat", "Drama", 100, "heat"},
        {"k1", 1, "Heat 4K", "Drama", 100, "heat"},
        {"k2", 2, "Heat HD", "Drama", 50, "heat"},
        {"n1", 4, "Heat", "Drama", 10},      // no card: grouped by name
        {"n2", 5, "Heat", "Action", 20},     // same name, newer
        {"n3", 6, "heat", "Drama", 5, "~x"}, // a card key never merges with a name
    });
    const auto groups = run(service, "heat");
    ASSERT_TRUE(groups);
    EXPECT_EQ(ids(groups->films), (std::vector<std::string>{"k1", "n2", "n3"}));
}

TEST_F(SearchServiceTest, HiddenAdultAndAdultCategoryItemsNeverAppear) {
    // "adultCat" has no adult flag and is dropped for its category name alone. The film without a
    // category stays.
    films({
        {"hidden", 1, "Star one", "Kids"},
        {"flagged", 2, "Star two", "Drama", 0, "", true},
        {"adultCat", 3, "Star three", "XXX Adult"},
        {"plain", 4, "Star four", "Drama"},
        {"none", 5, "Star five", std::nullopt},
    });
    series({{"s-flagged", 1, "Star show", "Drama", 0, "", true}, {"s-plain", 2, "Star serial", "Drama"}});
    const auto groups = run(service, "star", std::nullopt, {}, {}, {"Kids", ""});
    ASSERT_TRUE(groups);
    EXPECT_EQ(ids(groups->films), (std::vector<std::string>{"plain", "none"}));
    EXPECT_EQ(ids(groups->series), (std::vector<std::string>{"s-plain"}));
}

TEST_F(SearchServiceTest, LiveKeepsTheFirstSixtyByNumber) {
    // Rows are written from 100 down to 1, so getting 1 to 60 shows that sorting by number comes
    // before the cut and that the order of writing plays no part.
    std::vector<Live> rows;
    for (int64_t n = 100; n >= 1; --n)
        rows.push_back({n, "Sport " + std::to_string(n)});
    live(rows);
    const auto groups = run(service, "sport");
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->live.size(), 60u);
    EXPECT_EQ(groups->live.front().num, 1);
    EXPECT_EQ(groups->live.back().num, 60);
}

TEST_F(SearchServiceTest, LiveFiltersGroupsChannelsAdultAndSeparators) {
    // Only 1 and 3 survive: 2 is in a hidden group, 4 is hidden by its id, 5 has the adult flag, 6
    // has an adult group name and 7 is a separator. A channel without a group is kept.
    live({
        {1, "Info one", std::nullopt},
        {2, "Info two", "Hidden"},
        {3, "Info three", "News"},
        {4, "Info four", "News"},
        {5, "Info five", "News", std::nullopt, -1, true},
        {6, "Info six", "XXX Adult"},
        {7, "Info seven", "News", std::nullopt, -1, false, 1, true},
    });
    const auto groups = run(service, "info", std::nullopt, {"Hidden"}, {liveId(1, 4)});
    ASSERT_TRUE(groups);
    EXPECT_EQ(nums(groups->live), (std::vector<int64_t>{1, 3}));
}

TEST_F(SearchServiceTest, PercentIsALetterInChannelNamesAndAWildcardInTheDatabase) {
    // For channels "0% h" is plain text, found in "100% hits" but not in "1000 hits". In the film
    // query % stands for any run of characters, so "100 hits live" matches as well.
    live({{1, "100% Hits"}, {2, "1000 Hits"}});
    films({{"f1", 1, "100 Hits live"}, {"f2", 2, "10_ hits"}});
    const auto groups = run(service, "0% h");
    ASSERT_TRUE(groups);
    EXPECT_EQ(nums(groups->live), (std::vector<int64_t>{1}));
    EXPECT_EQ(ids(groups->films), (std::vector<std::string>{"f1", "f2"}));
    // The underscore stands for any one character in the database, so "10_ h" also finds "100 Hits
    // live". No channel name contains a real underscore, so live stays empty.
    EXPECT_EQ(ids(run(service, "10_ h")->films), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_TRUE(run(service, "10_ h")->live.empty());
}

TEST_F(SearchServiceTest, SharpSSearchesAsDoubleS) {
    // "Straße" and "Strasse" have the same normal form. The single "ß" becomes "ss" and so reaches
    // the two-character minimum.
    live({{1, "Straße TV"}, {2, "Strasse Zwei"}});
    EXPECT_EQ(nums(run(service, "ß")->live), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(nums(run(service, "STRASSE")->live), (std::vector<int64_t>{1, 2}));
}

TEST_F(SearchServiceTest, ArchiveFollowsEachChannelsDepthAndTheFourDayWindow) {
    // Channels 1 and 2 share g1, and the lower number stands for the guide id. Its depth of 2 days
    // then decides, even though channel 2 keeps 7 days. For g4 the hidden channel 5 is passed over
    // before this choice, so channel 6 takes the place.
    live({
        {1, "Short", "News", "g1", 2},
        {2, "Long copy", "News", "g1", 7},
        {3, "Unknown depth", "News", "g2", -1},
        {4, "No depth", "News", "g3", 0},
        {5, "Hidden copy", "Hidden", "g4", 7},
        {6, "Visible copy", "News", "g4", 7},
        {7, "Adult copy", "News", "g5", 7, true},
    });
    // Left out are the running programme, the one of zero length, the one 4.1 days back, the g1
    // programme three days back, and those of g5 and g9, which have no channel to show. A
    // programme ending exactly at kNow counts as ended. Depths of -1 and 0 set no shorter limit:
    // g2 is found 3.9 days back and g3 three days back.
    programmes({
        programme("g2", kNow - 100, kNow + 100, "Match running"),
        programme("g2", kNow - 200, kNow, "Match ended now"),
        programme("g1", kNow - 3 * kDay, kNow - 3 * kDay + 60, "Match three days"),
        programme("g1", kNow - kDay, kNow - kDay + 60, "Match one day"),
        programme("g2", kNow - 39 * kDay / 10, kNow - 39 * kDay / 10 + 60, "Match 3.9 days"),
        programme("g2", kNow - 41 * kDay / 10, kNow - 41 * kDay / 10 + 60, "Match 4.1 days"),
        programme("g3", kNow - 3 * kDay - 10, kNow - 3 * kDay + 60, "Match no depth"),
        programme("g3", kNow - 2 * kDay, kNow - 2 * kDay + 60, ""),
        programme("g3", kNow - 2 * kDay - 5, kNow - 2 * kDay - 5, "Match empty span"),
        programme("g4", kNow - 3000, kNow - 2000, "Match shared"),
        programme("g5", kNow - 4000, kNow - 3000, "Match adult"),
        programme("g9", kNow - 5000, kNow - 4000, "Match without channel"),
    });
    const auto groups = run(service, "match", std::nullopt, {"Hidden"});
    ASSERT_TRUE(groups);
    // A hit's id is the channel id, a bar and the start second. The hits run from the latest start
    // to the earliest, across channels.
    EXPECT_EQ(hitIds(groups->archive),
              (std::vector<std::string>{liveId(1, 3) + "|" + std::to_string(kNow - 200),
                                        liveId(1, 6) + "|" + std::to_string(kNow - 3000),
                                        liveId(1, 1) + "|" + std::to_string(kNow - kDay),
                                        liveId(1, 4) + "|" + std::to_string(kNow - 3 * kDay - 10),
                                        liveId(1, 3) + "|" + std::to_string(kNow - 39 * kDay / 10)}));
    EXPECT_EQ(groups->archive.front().event.title, "Match ended now");
}

// One service answers searches with different hidden sets: each search's archive channels
// follow its own sets, also when a later search goes back to earlier ones.
TEST_F(SearchServiceTest, EachSearchOfOneServiceNamesTheArchiveChannelsOfItsHiddenSets) {
    // g1 has two channels that can replay it and g2 has one, so hiding a channel either moves a
    // hit to another channel or removes it.
    live({
        {1, "Sport first", "Sport", "g1", 7},
        {2, "News second", "News", "g1", 7},
        {3, "News only", "News", "g2", 7},
    });
    programmes({programme("g1", kNow - 3000, kNow - 2000, "Match one"),
                programme("g2", kNow - 4000, kNow - 3000, "Match two")});
    const std::string one = "|" + std::to_string(kNow - 3000);
    const std::string two = "|" + std::to_string(kNow - 4000);
    struct Case {
        SearchService::Hidden groups;
        SearchService::Hidden channels;
        std::vector<std::string> hits;
    };
    // Hiding "Sport" moves g1 from channel 1 to channel 2, and hiding channel 1 by id does the
    // same. Hiding channel 3 removes the g2 hit, since no other channel names g2. The fifth case
    // repeats the first, so a channel choice left over from the searches between them would show
    // up here.
    const std::vector<Case> cases = {
        {{}, {}, {liveId(1, 1) + one, liveId(1, 3) + two}},
        {{"Sport"}, {}, {liveId(1, 2) + one, liveId(1, 3) + two}},
        {{"Sport"}, {liveId(1, 3)}, {liveId(1, 2) + one}},
        {{}, {liveId(1, 1)}, {liveId(1, 2) + one, liveId(1, 3) + two}},
        {{}, {}, {liveId(1, 1) + one, liveId(1, 3) + two}},
        {{"News", "Sport"}, {}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto groups = run(service, "match", std::nullopt, cases[i].groups, cases[i].channels);
        // Even with both groups hidden the search returns a record, just with no hits in it.
        ASSERT_TRUE(groups);
        EXPECT_EQ(hitIds(groups->archive), cases[i].hits) << "search " << i;
    }
}

TEST_F(SearchServiceTest, ArchiveKeepsSixtyHitsLatestFirst) {
    live({{1, "Cinema", "News", "g1", 7}});
    std::vector<EpgEvent> events;
    // All 80 programmes lie within the last 80,000 seconds, less than a day, so the limit and not
    // the time window cuts the list. The sixtieth starts at kNow - 60,000.
    for (int64_t i = 1; i <= 80; ++i)
        events.push_back(
            programme("g1", kNow - i * 1000, kNow - i * 1000 + 500, "Quiz " + std::to_string(i)));
    programmes(events);
    const auto groups = run(service, "quiz");
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->archive.size(), 60u);
    EXPECT_EQ(groups->archive.front().event.startSec, kNow - 1000);
    EXPECT_EQ(groups->archive.back().event.startSec, kNow - 60'000);
}

// Programmes of guide channels that no archive channel of this playlist names must not use
// up the database cap.
TEST_F(SearchServiceTest, AnotherPlaylistsProgrammesDoNotCrowdTheCap) {
    // Both channels have number 1, but the second is in playlist 2, so their ids differ and a
    // search of playlist 1 must ignore "theirs".
    live({{1, "Ours", "News", "ours", 7}, {1, "Theirs", "News", "theirs", 7, false, 2}});
    std::vector<EpgEvent> events;
    // These 500 all start within the last 50,000 seconds, while "ours" is two days old. Ranked by
    // latest start, "ours" comes 501st.
    for (int64_t i = 1; i <= 500; ++i)
        events.push_back(
            programme("theirs", kNow - i * 100, kNow - i * 100 + 50, "Talk " + std::to_string(i)));
    events.push_back(programme("ours", kNow - 2 * kDay, kNow - 2 * kDay + 50, "Talk ours"));
    programmes(events);
    const auto groups = run(service, "talk");
    ASSERT_TRUE(groups);
    EXPECT_EQ(hitIds(groups->archive),
              (std::vector<std::string>{liveId(1, 1) + "|" + std::to_string(kNow - 2 * kDay)}));
    // Counter-check: the statement that is not tied to channels runs with a limit of 400, and the
    // newer "theirs" rows fill it. This shows that the data really would push "ours" out, so the
    // result above depends on naming the channels.
    const auto any = epg->pool().read([&](db::Connection& c) {
        std::vector<std::string> guides;
        c.query(
            EpgStore::searchEndedAnyStatement,
            [&](const db::Row& r) { guides.push_back(r.text("epgChannelId")); }, std::string("%talk%"), kNow,
            kNow - 4 * kDay, int64_t{400});
        return guides;
    });
    EXPECT_EQ(std::count(any.begin(), any.end(), "ours"), 0) << "the unbound statement loses it";
}

// Where every programme belongs to a named channel, the statement over the named channels
// and the one over all channels give the same rows in the same order.
TEST_F(SearchServiceTest, TheChannelBoundStatementMatchesThePlainOneOnItsChannels) {
    std::vector<EpgEvent> events;
    // Every third title is "Other", which leaves 20 matching programmes, more than the limit of
    // 12. The starts are all different, so there are no ties to order, and the oldest, 210,000
    // seconds back, is still inside four days.
    for (int64_t i = 1; i <= 30; ++i)
        events.push_back(programme("g" + std::to_string(i % 4), kNow - i * 7000, kNow - i * 7000 + 3600,
                                   i % 3 ? "Film night " + std::to_string(i) : "Other"));
    events.push_back(programme("g1", kNow - 100, kNow + 100, "Film running"));
    programmes(events);
    const auto plain = epg->pool().read([&](db::Connection& c) {
        std::vector<EpgEvent> rows;
        c.query(
            EpgStore::searchEndedAnyStatement,
            [&](const db::Row& r) { rows.push_back(EpgEvent::fromRow(r)); }, std::string("%film%"), kNow,
            kNow - 4 * kDay, int64_t{12});
        return rows;
    });
    // searchEnded takes the bare word and a number of days, where the statement above needs the
    // finished pattern and the earliest second.
    const auto bound = epg->searchEnded("film", kNow, 4, 12, {"g0", "g1", "g2", "g3"});
    // Makes sure the limit was reached; two empty lists would also compare equal.
    ASSERT_EQ(plain.size(), 12u);
    EXPECT_EQ(bound, plain);
}

TEST_F(SearchServiceTest, AGroupContextSearchesOnlyItsKindAndGroup) {
    live({{1, "Kino eins", "News", "g1", 7}, {2, "Kino zwei", "Movies"}});
    films({{"f1", 1, "Kino film", "Drama"}, {"f2", 2, "Kino film zwei", "Action"}});
    programmes({programme("g1", kNow - 500, kNow - 100, "Kino show")});
    // Channel 1 matches "kino" too but is in "News", so the scope drops it.
    const auto liveScope = run(service, "kino", Scope{Scope::Kind::live, "Movies", "Movies"});
    ASSERT_TRUE(liveScope);
    EXPECT_EQ(nums(liveScope->live), (std::vector<int64_t>{2}));
    EXPECT_TRUE(liveScope->films.empty());
    EXPECT_TRUE(liveScope->archive.empty());
    const auto filmScope = run(service, "kino", Scope{Scope::Kind::films, "Action", "Action"});
    ASSERT_TRUE(filmScope);
    EXPECT_EQ(ids(filmScope->films), (std::vector<std::string>{"f2"}));
    EXPECT_TRUE(filmScope->live.empty());
    EXPECT_TRUE(filmScope->archive.empty());
    // Without a scope the same query finds the programme, so the empty archives above come from
    // the scope and not from missing data.
    const auto all = run(service, "kino");
    EXPECT_EQ(all->archive.size(), 1u);
}

TEST_F(SearchServiceTest, TheIndexKeepsTheChannelsOfItsFirstRead) {
    live({{1, "Early"}});
    EXPECT_EQ(run(service, "ear")->live.size(), 1u);
    // The second channel reaches the store but not the list this service already holds, so the
    // count stays at 1. The new service reads the store again and finds both.
    live({{2, "Early bird"}});
    EXPECT_EQ(run(service, "ear")->live.size(), 1u);
    SearchService fresh(*store, *epg);
    EXPECT_EQ(run(fresh, "ear")->live.size(), 2u);
}

TEST_F(SearchServiceTest, AFailedChannelReadIsReadAgainNextTime) {
    live({{1, "Comeback"}});
    int reads = 0;
    // The reader passed in replaces the service's own channel read. It throws on the first call
    // and goes to the store after that.
    SearchService flaky(*store, *epg, [&](int64_t pl) {
        if (++reads == 1) throw db::DbError(10, "disk I/O error");
        return store->channelsAll(pl);
    });
    // A failed read does not fail the search: a record comes back with no channels. The empty list
    // must not be kept, or the next search would find nothing either.
    const auto failed = run(flaky, "come");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->live.empty());
    EXPECT_EQ(nums(run(flaky, "come")->live), (std::vector<int64_t>{1}));
    // A third search must use the list read by the second, so the count stays at 2.
    run(flaky, "come");
    EXPECT_EQ(reads, 2);
}

TEST_F(SearchServiceTest, TwoThreadsOnAFreshServiceReadTheChannelsOnce) {
    std::vector<Live> rows;
    for (int64_t n = 1; n <= 2000; ++n)
        rows.push_back({n, "Parallel " + std::to_string(n)});
    live(rows);
    // Atomic, because both threads may enter the reader if the service fails to hold one of them
    // back.
    std::atomic<int> reads{0};
    SearchService shared(*store, *epg, [&](int64_t pl) {
        ++reads;
        return store->channelsAll(pl);
    });
    // Sized beforehand, so each thread writes its own element and the vector never grows while
    // they run.
    std::vector<size_t> found(2);
    std::vector<std::thread> threads;
    // i is captured by value because the loop changes it while the threads run.
    for (size_t i = 0; i < 2; ++i)
        threads.emplace_back(
            [&, i] { found[i] = shared.searchLive(1, "parallel", {}, {}, std::nullopt).size(); });
    // Joining comes before found is read, and a std::thread destroyed while still joinable would
    // end the process.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(reads.load(), 1);
    // Both searches get the full 60 of the 2000 matches, so the thread that did not read still
    // waited for the complete list.
    EXPECT_EQ(found, (std::vector<size_t>{60, 60}));
}

TEST_F(SearchServiceTest, RegionsAndLanguagesReadGroupsAndCategories) {
    live({{1, "A", "DE | News"}, {2, "B", "DE | News"}, {3, "C", "TR | Haber"}, {4, "D", std::nullopt}});
    films({{"f1", 1, "Film", "FR | Films"}});
    series({{"s1", 1, "Serie", "AL | Seriale"}});
    // Codes come from live groups, film and series categories together, each once and in
    // alphabetical order. The channel without a group adds none.
    EXPECT_EQ(service.languages(1), (std::vector<std::string>{"AL", "DE", "FR", "TR"}));
    // The region map reads the identities of the process's list index and builds it for the
    // playlist when none is loaded (a start without a catalog sync) or another playlist's is.
    for (const bool otherLoaded : {false, true}) {
        SCOPED_TRACE(otherLoaded ? "another playlist's index" : "no index");
        // Clears whatever index is loaded, so each round starts from a known state; the second
        // round then loads playlist 2.
        LI::holder().reset();
        if (otherLoaded) LI::holder().buildNow(2, {}, {}, {}, ChannelAliases{});
        const ListRegions regions = service.regions(1, {}, {});
        // Asking for the regions of playlist 1 leaves its index loaded, also where that of
        // playlist 2 was there before.
        EXPECT_EQ(LI::holder().current()->playlistId(), 1);
        EXPECT_EQ(regions.of(0, std::string("TR | Haber")), std::optional<std::string>("TR"));
        EXPECT_EQ(regions.of(1, std::string("FR | Films")), std::optional<std::string>("FR"));
        // Unlike languages(), the chips are not sorted by letter: the codes of live groups come
        // first, then that of the film category, then that of the series category.
        EXPECT_EQ(regions.chipCodes(), (std::vector<std::string>{"DE", "TR", "FR", "AL"}));
    }
    // The holder outlives the test, so an index left in it would be seen by whichever test runs
    // next.
    LI::holder().reset();
}

} // namespace
} // namespace ondrel::test
