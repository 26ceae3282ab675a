/*
 * Checks the guide store against a real SQLite file: its schema, the queries for running, next and
 * listed programmes, batch writes, clearing, fetch states and bulk loads. Most tests write events
 * through put(), query the store and compare starts, titles or counts. Others look beneath the
 * store's own methods: they trace the SQL the pooled readers run, ask SQLite for query plans or
 * read sqlite_master to see which indexes exist. A bulk load leaves indexes out and the search
 * index is built after it ends, so tests call waitForSearchIndex() before they look at indexes
 * after a load.
 */
#include "core/guide/EpgStore.h"

#include "GuideTestSupport.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tuple>

using namespace ondrel;

namespace {

// The title doubles as titleNorm without being normalized, so a test can look a row up by the norm
// it passed as title.
EpgEvent event(const std::string& channel, int64_t start, int64_t end, const std::string& title = "T") {
    return EpgEvent{.epgChannelId = channel,
                    .startSec = start,
                    .endSec = end,
                    .title = title,
                    .titleNorm = title,
                    .desc = std::nullopt,
                    .hasArchive = false};
}

std::vector<int64_t> starts(const std::vector<EpgEvent>& events) {
    std::vector<int64_t> out;
    for (const auto& e : events)
        out.push_back(e.startSec);
    return out;
}

class EpgStoreTest : public ::testing::Test {
protected:
    // Starts with an empty `seen` each time, so every channel among the events loses what it had
    // stored before. Tests that need a second batch to add to the first call writeBatch with a
    // shared set instead.
    void put(std::vector<EpgEvent> events) {
        std::unordered_set<std::string> seen;
        store.writeBatch(events, seen);
    }

    // Must stay above the store, which is built from its path; members are destroyed in reverse
    // order, so the store goes first.
    test::TempDir dir;
    EpgStore store{dir / EpgStore::fileName};
};

TEST_F(EpgStoreTest, CreatesItsSchemaOnce) {
    EXPECT_EQ(store.pool().appliedMigrations(),
              (std::vector<std::string>{"v1", "v2-norm-version", "v3-long-programmes"}));
    put({event("a", 100, 200)});
    // Opens the same file a second time while the first store is still open; the migrations must
    // not be recorded twice and the programme must survive.
    EpgStore again(dir / EpgStore::fileName);
    EXPECT_EQ(again.pool().appliedMigrations(),
              (std::vector<std::string>{"v1", "v2-norm-version", "v3-long-programmes"}));
    EXPECT_EQ(again.count(), 1);
    const bool hasIndex = store.pool().read([](db::Connection& c) {
        return c.scalarInt("SELECT 1 FROM sqlite_master WHERE name = 'index_epg_event_titleNorm'")
            .has_value();
    });
    EXPECT_TRUE(hasIndex);
}

TEST_F(EpgStoreTest, StoresEveryField) {
    // Title and norm differ here, and the optional fields are set, so that swapped or forgotten
    // columns would break the comparison.
    EpgEvent full = event("a", 100, 200, "Ærø");
    full.titleNorm = "æro";
    full.desc = "d";
    full.hasArchive = true;
    put({full});
    EXPECT_EQ(store.nowEvent("a", 150), full);
}

TEST_F(EpgStoreTest, AnswersRunningAndNext) {
    // Channel "a" has two programmes that touch at 200 and two that overlap from 250 to 300. At
    // 200 the first is over, the second runs and the one at 250 is next, although it will start
    // before the second ends.
    put({event("a", 100, 200), event("a", 200, 300), event("a", 250, 400, "late"), event("b", 100, 200)});
    struct Case {
        int64_t now;
        std::optional<int64_t> running;
        std::optional<int64_t> next;
    };
    const Case cases[] = {
        {99, std::nullopt, 100},
        {100, 100, 200}, // a start equal to now is running, not next
        {199, 100, 200},
        {200, 200, 250},          // an end equal to now is over
        {260, 250, std::nullopt}, // overlapping: the later start wins
        {400, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<EpgEvent> running = store.nowEvent("a", c.now);
        std::optional<EpgEvent> next = store.nextEvent("a", c.now);
        EXPECT_EQ(running ? std::optional(running->startSec) : std::nullopt, c.running) << c.now;
        EXPECT_EQ(next ? std::optional(next->startSec) : std::nullopt, c.next) << c.now;
        // The list query must agree with the single one; repeated ids and an id with nothing
        // stored must not disturb it.
        auto many = store.nowEvents({"a", "b", "a", "a", "missing"}, c.now);
        EXPECT_EQ(many.count("a") ? std::optional(many.at("a").startSec) : std::nullopt, c.running) << c.now;
    }
    EXPECT_TRUE(store.nowEvents(std::vector<std::string>{}, 150).empty());
    EXPECT_EQ(store.nowEvents({"a", "a", "a"}, 150).size(), 1u);
}

TEST_F(EpgStoreTest, AnswersManyChannelsInChunks) {
    std::vector<EpgEvent> events;
    std::vector<std::string> ids;
    // 1,001 ids are one more than two chunks of 500 can hold, so the count of three below fits 500
    // + 500 + 1.
    for (int i = 0; i < 1'001; ++i) {
        ids.push_back("ch" + std::to_string(i));
        events.push_back(event(ids.back(), 100, 200));
    }
    put(events);
    // Count the statements with an id list on every reader of the pool (held all at once,
    // so each of them gets the hook).
    int statements = 0;
    // Each level calls read() inside the callback of the level above, which still holds its
    // connection, so the pool has to hand out a different one.
    std::function<void(int)> hook = [&](int depth) {
        store.pool().read([&](db::Connection& c) {
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* counter, void* statement, void*) {
                    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                    // Only statements that carry an id list contain VALUES; others on the same
                    // connection are not counted.
                    if (sql && std::string_view(sql).find("VALUES") != std::string_view::npos)
                        ++*static_cast<int*>(counter);
                    return 0;
                },
                &statements);
            if (depth > 1) hook(depth - 1);
        });
    };
    // The depth has to reach the number of readers in the pool. With a smaller one some readers
    // would run without the hook and their statements would be missing from the count.
    hook(5);
    RunningEvents found;
    found = store.nowEvents(ids, 150);
    EXPECT_EQ(found.size(), 1'001u);
    EXPECT_EQ(statements, 3);
}

TEST_F(EpgStoreTest, RunningProgrammesMatchTheWholeListScan) {
    struct Fixture {
        const char* what;
        std::vector<EpgEvent> events;
    };
    // The hard cases are those where the latest start is not the answer. In "nested and empty" at
    // 360 the latest start is 350, but that programme ends at 340, so the one from 200 to 400
    // runs. In "a long one under short ones" at 260 the programme at 200 is over and the one from
    // 100 to 1,000 runs again.
    const Fixture fixtures[] = {
        {"back to back", {event("a", 100, 200), event("a", 200, 300), event("a", 300, 400)}},
        {"gaps", {event("a", 100, 150), event("a", 200, 250), event("a", 400, 500)}},
        {"a long one under short ones",
         {event("a", 100, 1'000, "long"), event("a", 200, 250), event("a", 300, 350), event("a", 600, 700)}},
        {"a long one over an older one",
         {event("a", 100, 300), event("a", 200, 600, "long"), event("a", 250, 260)}},
        {"nested and empty",
         {event("a", 100, 500), event("a", 150, 450), event("a", 200, 400), event("a", 300, 300),
          event("a", 350, 340)}},
        {"several channels",
         {event("a", 100, 200), event("a", 150, 400), event("b", 100, 1'000), event("b", 300, 301),
          event("", 120, 380), event("c", 500, 600)}},
    };
    // "" is a real channel in the last fixture, while "A" differs from "a" only in case and has no
    // programmes.
    const std::vector<std::string> ids = {"a", "b", "c", "", "missing", "A"};
    for (const Fixture& f : fixtures) {
        // A store for each fixture, because channels an earlier fixture wrote and this one lacks
        // would otherwise stay.
        test::TempDir own;
        EpgStore fresh(own / EpgStore::fileName);
        std::unordered_set<std::string> seen;
        fresh.writeBatch(f.events, seen);
        // Every second around the fixture: a start or an end equal to now comes up in each.
        for (int64_t now = 90; now <= 1'010; ++now) {
            EXPECT_EQ(fresh.nowEvents(ids, now), test::scanNowEvents(fresh, ids, now))
                << f.what << " at " << now;
        }
    }
}

TEST_F(EpgStoreTest, RunningProgrammesSeekTheChannelIndex) {
    put({event("a", 100, 200)});
    // Hook every reader of the pool (held all at once, so each of them gets it).
    std::string sql;
    std::function<void(int)> hook = [&](int depth) {
        store.pool().read([&](db::Connection& c) {
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* out, void* statement, void*) {
                    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                    if (text && std::string_view(text).find("VALUES") != std::string_view::npos)
                        *static_cast<std::string*>(out) = text;
                    return 0;
                },
                &sql);
            if (depth > 1) hook(depth - 1);
        });
    };
    hook(5);
    store.nowEvents({"a", "b"}, 150);
    ASSERT_FALSE(sql.empty());
    std::vector<std::string> plan;
    store.pool().read([&](db::Connection& c) {
        // The traced text still has its ? placeholders. They can stay unbound, since EXPLAIN QUERY
        // PLAN reports the plan without running the query.
        c.query("EXPLAIN QUERY PLAN " + sql, [&](const db::Row& row) { plan.push_back(row.text("detail")); });
    });
    const auto planText = [&] {
        std::string text;
        for (const std::string& line : plan)
            text += line + "\n";
        return text;
    };
    const auto uses = [&](std::string_view what) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    // Both columns must narrow the search: the channel by equality, the start by range. With the
    // channel alone SQLite would walk through all its programmes.
    EXPECT_TRUE(uses("INDEX index_epg_event_epgChannelId_startSec (epgChannelId=? AND startSec<?)"))
        << planText();
    EXPECT_TRUE(uses("USING INTEGER PRIMARY KEY"));
    EXPECT_FALSE(uses("SCAN e")) << "full table scan";
    EXPECT_FALSE(uses("SCAN r")) << "full table scan";
}

TEST_F(EpgStoreTest, ListsAWindowOfPastAndComingProgrammes) {
    std::vector<EpgEvent> events;
    const int64_t now = 10'000'000;
    // The past programmes lie back to back, ten minutes each, and the newest ends exactly at now.
    // The second loop begins with one running from now - 300 to now + 300, so no two starts are
    // equal and none is dropped.
    for (int i = 0; i < 1'000; ++i)
        events.push_back(event("a", now - 600 * (i + 1), now - 600 * i)); // past
    for (int i = 0; i < 500; ++i)
        events.push_back(event("a", now + 600 * i - 300, now + 600 * i + 300)); // running, coming
    put(events);
    // The limits count separately: 450 of the 1,000 past ones and 300 of the 500 running or coming
    // ones make 750. The lower bound lies before all of them, so only the limits cut.
    std::vector<EpgEvent> window = store.programs("a", now, now - 10'000'000, 450, 300);
    ASSERT_EQ(window.size(), 750u);
    EXPECT_EQ(window.front().startSec, now - 600 * 450); // the 450 latest past, oldest first
    EXPECT_EQ(window[449].endSec, now);                  // an end equal to now is past
    EXPECT_EQ(window[450].startSec, now - 300);          // then the running one
    EXPECT_TRUE(std::is_sorted(window.begin(), window.end(),
                               [](const auto& x, const auto& y) { return x.startSec < y.startSec; }));
}

TEST_F(EpgStoreTest, LooksBackSevenDaysByDefault) {
    const int64_t now = 10'000'000;
    // Seven days are 604,800 seconds, measured against the end. The first programme ends exactly
    // that long ago and is left out; the second ends a second later and is listed, although it too
    // started more than seven days ago.
    put({event("a", now - 700'000, now - 604'800), event("a", now - 700'000 + 1, now - 604'799),
         event("a", now - 10, now + 10)});
    EXPECT_EQ(starts(store.programs("a", now, std::nullopt, 450, 300)),
              (std::vector<int64_t>{now - 700'000 + 1, now - 10}));
}

TEST_F(EpgStoreTest, WritesBatchesReplacingEachChannelOnce) {
    put({event("a", 1, 2, "old a"), event("b", 1, 2, "old b"), event("c", 1, 2, "old c")});
    // Shared by both batches: a channel's old programmes are removed only when it is not yet in
    // the set. With a new set the second call would delete what the first one wrote.
    std::unordered_set<std::string> seen;
    store.writeBatch({event("a", 10, 20, "first"), event("a", 10, 30, "duplicate"), event("b", 10, 20)},
                     seen);
    store.writeBatch({event("a", 20, 30), event("b", 20, 30)}, seen);
    // With now at 0 each stored programme is still to come, so the list shows all of the channel.
    EXPECT_EQ(starts(store.programs("a", 0, -1, 100, 100)), (std::vector<int64_t>{10, 20}));
    EXPECT_EQ(store.nowEvent("a", 15)->title, "first"); // the first of two equal starts stays
    EXPECT_EQ(starts(store.programs("b", 0, -1, 100, 100)), (std::vector<int64_t>{10, 20}));
    EXPECT_EQ(store.nowEvent("c", 1)->title, "old c");
    EXPECT_EQ(seen, (std::unordered_set<std::string>{"a", "b"}));
    // Two each for "a" and "b", and the untouched one of "c".
    EXPECT_EQ(store.count(), 5);
}

TEST_F(EpgStoreTest, ClearsChannelsAndPlaylists) {
    put({event("a", 1, 2), event("b", 1, 2), event("c", 1, 2)});
    store.putFetchState(
        {.playlistId = 7, .etag = "e", .lastModified = std::nullopt, .lastUpdateMs = 5, .lastEventCount = 3});
    store.clearChannels(std::vector<std::string>{"a"});
    EXPECT_EQ(store.count(), 2);
    // Removes the named channels and the playlist's fetch state in one call.
    store.clearPlaylist(7, std::set<std::string>{"b"});
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(store.fetchState(7), std::nullopt);
    store.prune(3);
    EXPECT_EQ(store.count(), 0);
}

TEST_F(EpgStoreTest, KeepsFetchStates) {
    EXPECT_EQ(store.fetchState(1), std::nullopt);
    const EpgFetchState full{.playlistId = 1,
                             .etag = "\"abc\"",
                             .lastModified = "Tue, 01 Mar 2024 10:00:00 GMT",
                             .lastUpdateMs = 123,
                             .lastEventCount = 9};
    store.putFetchState(full);
    EXPECT_EQ(store.fetchState(1), full);
    const EpgFetchState bare{.playlistId = 1,
                             .etag = std::nullopt,
                             .lastModified = std::nullopt,
                             .lastUpdateMs = 0,
                             .lastEventCount = 0};
    // The same playlistId replaces the whole row, so the earlier etag and date must be gone and
    // not merged in.
    store.putFetchState(bare);
    EXPECT_EQ(store.fetchState(1), bare);
    // Reads the column itself to tell a NULL from an empty text.
    const bool nullEtag = store.pool().read([](db::Connection& c) {
        return !c.scalarText("SELECT etag FROM epg_fetch_state WHERE playlistId = 1").has_value();
    });
    EXPECT_TRUE(nullEtag);
}

TEST_F(EpgStoreTest, BulkImportReplacesGivenChannels) {
    put({event("a", 1, 2), event("b", 1, 2), event("c", 1, 2)});
    // "b" is named but gets no new programmes, so it ends up empty; "a" is replaced because it has
    // events, without being named. The result counts the events given, 2, and not the rows stored,
    // 1.
    const int64_t given =
        store.bulkImport(1, {event("a", 5, 6), event("a", 5, 7)}, std::unordered_set<std::string>{"b"});
    EXPECT_EQ(given, 2);
    EXPECT_EQ(store.count(), 2); // a (once: equal starts), c
}

std::vector<std::string> secondaryIndexes(EpgStore& store) {
    return store.pool().read([](db::Connection& c) {
        std::vector<std::string> names;
        c.query("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
                "('index_epg_event_startSec', 'index_epg_event_titleNorm') ORDER BY name",
                [&](const db::Row& row) { names.push_back(row.text("name")); });
        return names;
    });
}

// In alphabetical order, to match the ORDER BY in secondaryIndexes().
const std::vector<std::string> bothSecondary = {"index_epg_event_startSec", "index_epg_event_titleNorm"};

TEST_F(EpgStoreTest, BulkLoadBuildsTheIndexesOnceTheLastLoadEnds) {
    put({event("a", 1, 2, "old")});
    {
        EpgStore::BulkLoad first(store);
        EXPECT_TRUE(secondaryIndexes(store).empty());
        {
            EpgStore::BulkLoad second(store);
            std::unordered_set<std::string> seen;
            store.writeBatch({event("a", 10, 20, "first"), event("a", 10, 30, "duplicate"), event("b", 5, 9)},
                             seen);
            // The holder is dropped right after finish(). The two together must end one load only,
            // otherwise the indexes would come back while `first` still runs.
            second.finish();
        }
        EXPECT_TRUE(secondaryIndexes(store).empty()) << "another load still runs";
        first.finish();
        store.waitForSearchIndex();
        EXPECT_EQ(secondaryIndexes(store), bothSecondary);
    }
    EXPECT_EQ(secondaryIndexes(store), bothSecondary);
    EXPECT_EQ(store.nowEvent("a", 15)->title, "first"); // the unique index kept its rule
    EXPECT_EQ(store.count(), 2);
    const auto byTitle = store.pool().read([](db::Connection& c) {
        return c.scalarInt("SELECT COUNT(*) FROM epg_event WHERE titleNorm = 'first'").value_or(0);
    });
    EXPECT_EQ(byTitle, 1);
}

TEST_F(EpgStoreTest, BulkLoadEndsWhenItsHolderIsDropped) {
    { EpgStore::BulkLoad load(store); }
    store.waitForSearchIndex();
    EXPECT_EQ(secondaryIndexes(store), bothSecondary);
}

TEST_F(EpgStoreTest, OpeningBuildsIndexesALoadLeftOut) {
    // Leaves the file as an interrupted load would: the indexes are gone, but the migrations are
    // already recorded. Opening must therefore build them outside the migrations, and without a
    // wait, as the check follows at once.
    store.pool().write([](db::Connection& c) {
        c.exec("DROP INDEX index_epg_event_startSec; DROP INDEX index_epg_event_titleNorm");
    });
    EpgStore again(dir / EpgStore::fileName);
    EXPECT_EQ(secondaryIndexes(again), bothSecondary);
    EXPECT_EQ(again.pool().appliedMigrations(),
              (std::vector<std::string>{"v1", "v2-norm-version", "v3-long-programmes"}));
}

// The search index is built after the load ends, beside the guide already in; once built it
// holds what one built from scratch holds, row for row.
TEST_F(EpgStoreTest, BulkLoadBuildsTheSearchIndexAfterItEnds) {
    using Entry = std::tuple<std::string, int64_t, int64_t, std::string>;
    // `from` ends the query and picks the path: NOT INDEXED reads the table itself, while INDEXED
    // BY makes SQLite use that index or fail. Equal rows from both show that the index lacks
    // nothing.
    auto entries = [](EpgStore& s, const char* from) {
        return s.pool().read([&](db::Connection& c) {
            std::vector<Entry> rows;
            c.query(std::string("SELECT epgChannelId, startSec, endSec, titleNorm FROM epg_event ") + from,
                    [&](const db::Row& row) {
                        rows.emplace_back(row.text("epgChannelId"), row.int64("startSec"),
                                          row.int64("endSec"), row.text("titleNorm"));
                    });
            return rows;
        });
    };
    // Gives no value while the index doesn't exist.
    auto definition = [](EpgStore& s) {
        return s.pool().read([](db::Connection& c) {
            return c.scalarText("SELECT sql FROM sqlite_master WHERE name = 'index_epg_event_search'");
        });
    };
    put({event("a", 1, 2, "old")});
    {
        EpgStore::BulkLoad load(store);
        EXPECT_FALSE(definition(store)) << "left out during the load";
        std::vector<EpgEvent> batch;
        // Starts fall from 1,000 to 103 in steps of 3, so no two are equal and all 300 rows are
        // kept, written against the index order. With the old programme of "a" that makes 301.
        for (int i = 0; i < 300; ++i)
            batch.push_back(event("c" + std::to_string(i % 7), 1000 - i * 3, 1000 - i * 3 + 60,
                                  "title " + std::to_string(i % 11)));
        std::unordered_set<std::string> seen;
        store.writeBatch(batch, seen);
        load.finish();
    }
    store.waitForSearchIndex();

    test::TempDir other;
    EpgStore scratch(other / EpgStore::fileName);
    ASSERT_TRUE(definition(store));
    EXPECT_EQ(definition(store), definition(scratch));
    // integrity_check also compares the indexes with their table and answers with the single row
    // "ok" if it finds no fault.
    EXPECT_EQ(store.pool().read([](db::Connection& c) { return c.scalarText("PRAGMA integrity_check"); }),
              "ok");
    std::vector<Entry> table = entries(store, "NOT INDEXED");
    // Tuples compare field by field in the same order as the ORDER BY below, so both lists line
    // up.
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table.size(), 301u);
    EXPECT_EQ(entries(store,
                      "INDEXED BY index_epg_event_search ORDER BY epgChannelId, startSec, endSec, titleNorm"),
              table);
}

// A batch is stored in start order (what runs at one time sits together); the stored
// programmes are the same whatever the order given.
TEST_F(EpgStoreTest, StoresABatchInStartOrder) {
    put({event("a", 300, 400, "a3"), event("b", 100, 200, "b1"), event("a", 100, 200, "a1"),
         event("b", 300, 400, "b3"), event("a", 100, 250, "a1 again")});
    const auto order = store.pool().read([](db::Connection& c) {
        std::vector<std::string> titles;
        // Ids are given out in insertion order, so this shows the order of writing. Equal starts
        // keep the order given, b1 before a1 and a3 before b3, and that also decides which
        // duplicate stays: a1, not "a1 again".
        c.query("SELECT title FROM epg_event ORDER BY id",
                [&](const db::Row& row) { titles.push_back(row.text("title")); });
        return titles;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"b1", "a1", "a3", "b3"}));
}

} // namespace
