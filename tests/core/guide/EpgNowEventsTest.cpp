#include "GuideTestSupport.h"
#include "core/guide/EpgStore.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <unordered_set>

using namespace ondrel;

namespace {

constexpr int64_t kDay0 = 1'800'000'000;
constexpr int64_t kGrid = 300;

EpgEvent programme(const std::string& channel, int64_t start, int64_t end, const std::string& title,
                   bool withDesc) {
    return EpgEvent{.epgChannelId = channel,
                    .startSec = start,
                    .endSec = end,
                    .title = title,
                    .titleNorm = title,
                    .desc = withDesc ? std::optional<std::string>("about " + title) : std::nullopt,
                    .hasArchive = withDesc};
}

// Programmes per channel over `span` seconds on a five-minute grid, so many channels start
// and end together. Back to back mostly (an end equal to the next start), with gaps, programmes of
// exactly two hours and a second more or less, long ones lying over the short ones (some
// starting a day before), empty and reversed ones, and now and then a channel without any.
// Channel 0 is named "".
std::vector<EpgEvent> generatedGuide(int channels, int64_t span, uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](uint32_t n) { return static_cast<int64_t>(random() % n); };
    constexpr std::array<int64_t, 9> lengths = {900, 1'800, 2'700, 3'600, 5'400, 7'200, 7'199, 7'201, 300};
    constexpr std::array<int64_t, 4> longLengths = {10'800, 21'600, 93'600, 7'800};
    std::vector<EpgEvent> events;
    for (int i = 0; i < channels; ++i) {
        const std::string id = i == 0 ? std::string() : "ch" + std::to_string(i);
        if (i % 97 == 13) continue; // asked for, nothing stored
        int64_t t = kDay0 - pick(12) * kGrid;
        int k = 0;
        while (t < kDay0 + span) {
            const std::string title = id + "/" + std::to_string(k++);
            const int64_t roll = pick(100);
            if (roll < 7) {
                t += (1 + pick(6)) * kGrid; // a gap
                continue;
            }
            if (roll < 10) {
                const int64_t start = t - pick(24 * 12) * kGrid;
                events.push_back(programme(id, start, start + longLengths[pick(4)], title + " long", true));
            } else if (roll == 10) {
                events.push_back(programme(id, t + 60, t + 60, title + " empty", false));
            } else if (roll == 11) {
                events.push_back(programme(id, t + 120, t - 600, title + " reversed", false));
            }
            const int64_t length = lengths[pick(roll < 60 ? 6 : 9)];
            events.push_back(programme(id, t, t + length, title, roll % 2 == 0));
            t += length;
        }
    }
    return events;
}

// The seconds around every grid line of the span (a start or an end equal to now comes up
// for many channels at once), one odd second, and times before and after everything.
std::vector<int64_t> probeTimes(int64_t span, int64_t step) {
    std::vector<int64_t> times = {kDay0 - 2 * 86'400, kDay0 + span + 2 * 86'400, kDay0 + 4'321};
    for (int64_t t = kDay0 - 3'600; t <= kDay0 + span; t += step) {
        times.push_back(t - 1);
        times.push_back(t);
        times.push_back(t + 1);
    }
    return times;
}

class EpgNowEventsTest : public ::testing::Test {
protected:
    void put(const std::vector<EpgEvent>& events) {
        std::unordered_set<std::string> seen;
        store.writeBatch(events, seen);
    }

    // Runs `work` on each of the pool's readers (each is held once, all at the same time).
    void onEveryReader(const std::function<void(db::Connection&)>& work) {
        std::function<void(int)> hold = [&](int depth) {
            store.pool().read([&](db::Connection& c) {
                work(c);
                if (depth > 1) hold(depth - 1);
            });
        };
        hold(EpgStore::readers);
    }

    // Every statement text the pool's readers run from here on.
    void recordStatements() {
        onEveryReader([&](db::Connection& c) {
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* out, void* statement, void*) {
                    // Readers run side by side.
                    if (const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement))) {
                        auto& recorded = *static_cast<Recorded*>(out);
                        std::lock_guard lock(recorded.mutex);
                        recorded.texts.push_back(text);
                    }
                    return 0;
                },
                &recorded);
        });
    }

    size_t statementsWith(std::string_view part) const {
        return static_cast<size_t>(
            std::count_if(statements().begin(), statements().end(),
                          [&](const std::string& s) { return s.find(part) != std::string::npos; }));
    }

    test::TempDir dir;
    // Once the reads asked for have returned.
    const std::vector<std::string>& statements() const { return recorded.texts; }

    struct Recorded {
        std::mutex mutex;
        std::vector<std::string> texts;
    } recorded; // outlives the store, whose readers write into it
    EpgStore store{dir / EpgStore::fileName};
};

// The ids of the channels 0..count-1, unknown ids, a case variant, and repeats.
std::vector<std::string> askedIds(int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(i == 0 ? std::string() : "ch" + std::to_string(i));
        if (i % 5 == 0) ids.push_back(std::string(ids.back()));
    }
    for (int i = 0; i < 50; ++i)
        ids.push_back("unknown" + std::to_string(i));
    ids.push_back("CH1");
    ids.push_back("ch1");
    return ids;
}

TEST_F(EpgNowEventsTest, ALongListMatchesTheWholeListScan) {
    constexpr int64_t span = 12 * 3'600;
    put(generatedGuide(2'400, span, 7));
    const std::vector<std::string> ids = askedIds(2'400);
    recordStatements();
    size_t running = 0;
    for (int64_t now : probeTimes(span, 7 * kGrid)) {
        const auto found = store.nowEvents(ids, now);
        running += found.size();
        ASSERT_EQ(found, test::scanNowEvents(store, ids, now)) << "at " << now;
    }
    EXPECT_GT(running, 50'000u); // the probes do see programmes
    EXPECT_EQ(statementsWith("WITH ids(v) AS (VALUES"), 0u) << "asked id by id";
}

// Written a channel at a time, what runs at one time lies scattered over the table.
TEST_F(EpgNowEventsTest, ALongListOfScatteredProgrammesMatchesTheWholeListScan) {
    constexpr int64_t span = 6 * 3'600;
    const std::vector<EpgEvent> events = generatedGuide(2'400, span, 9);
    std::unordered_set<std::string> seen;
    for (size_t from = 0; from < events.size();) {
        size_t to = from;
        while (to < events.size() && events[to].epgChannelId == events[from].epgChannelId)
            ++to;
        store.writeBatch(std::vector<EpgEvent>(events.begin() + static_cast<std::ptrdiff_t>(from),
                                               events.begin() + static_cast<std::ptrdiff_t>(to)),
                         seen);
        from = to;
    }
    const std::vector<std::string> ids = askedIds(2'400);
    recordStatements();
    for (int64_t now : probeTimes(span, 11 * kGrid))
        ASSERT_EQ(store.nowEvents(ids, now), test::scanNowEvents(store, ids, now)) << "at " << now;
    EXPECT_EQ(statementsWith("WITH ids(v) AS (VALUES"), 0u) << "asked id by id";
}

TEST_F(EpgNowEventsTest, ALongListOfAFewOfManyStoredChannelsMatchesTheWholeListScan) {
    constexpr int64_t span = 4 * 3'600;
    put(generatedGuide(9'000, span, 11));
    const std::vector<std::string> ids = askedIds(2'100);
    recordStatements();
    for (int64_t now : probeTimes(span, 5 * kGrid))
        ASSERT_EQ(store.nowEvents(ids, now), test::scanNowEvents(store, ids, now)) << "at " << now;
    EXPECT_GT(statementsWith("WITH ids(v) AS (VALUES"), 0u) << "read the window of all channels";
}

TEST_F(EpgNowEventsTest, ALongListNeverScansTheTable) {
    put(generatedGuide(2'400, 3'600, 3));
    recordStatements();
    store.nowEvents(askedIds(2'400), kDay0 + 1'800);
    const std::vector<std::string> ran = statements();
    std::vector<std::string> plan;
    store.pool().read([&](db::Connection& c) {
        for (const std::string& sql : ran) {
            if (sql.rfind("SELECT", 0) != 0 || sql.find("epg_event") == std::string::npos) continue;
            c.query("EXPLAIN QUERY PLAN " + sql,
                    [&](const db::Row& row) { plan.push_back(row.text("detail")); });
        }
    });
    ASSERT_FALSE(plan.empty());
    const auto uses = [&](std::string_view what) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(uses("index_epg_event_startSec"));
    EXPECT_TRUE(uses("index_epg_event_long"));
    EXPECT_FALSE(uses("SCAN e")) << "full table scan";
    EXPECT_FALSE(uses("SCAN epg_event")) << "full table scan";
}

// The window is read in several reads. A write that commits once the first of them has begun
// must not leave an answer made of both states: here every programme gets a new title.
TEST_F(EpgNowEventsTest, AWriteWhileTheWindowIsReadGivesTheProgrammesOfOneState) {
    put(generatedGuide(2'400, 3'600, 5));
    const std::vector<std::string> ids = askedIds(2'400);
    std::vector<EpgEvent> renamed = generatedGuide(2'400, 3'600, 5);
    for (EpgEvent& event : renamed)
        event.title += " v2";
    struct Trigger {
        std::function<void()> write;
        std::atomic<bool> fired{false};
    } trigger;
    trigger.write = [&] {
        std::unordered_set<std::string> seen;
        store.writeBatch(renamed, seen);
    };
    onEveryReader([&](db::Connection& c) {
        sqlite3_trace_v2(
            c.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* data, void* statement, void*) {
                auto& t = *static_cast<Trigger*>(data);
                const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                // The read's snapshot is already taken by its first statement.
                if (text &&
                    std::string_view(text).find("FROM epg_event e WHERE e.startSec >= ?") !=
                        std::string_view::npos &&
                    !t.fired.exchange(true))
                    t.write();
                return 0;
            },
            &trigger);
    });
    const int64_t now = kDay0 + 1'800;
    const RunningEvents found = store.nowEvents(ids, now);
    ASSERT_TRUE(trigger.fired);
    EXPECT_EQ(found, test::scanNowEvents(store, ids, now));
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(
        std::all_of(found.begin(), found.end(), [](const EpgEvent& e) { return e.title.ends_with(" v2"); }));
    onEveryReader([](db::Connection& c) { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
}

// While an import loads, its start index is gone; a long list is still answered right.
TEST_F(EpgNowEventsTest, ALongListDuringABulkLoadMatchesTheWholeListScan) {
    put(generatedGuide(2'400, 3'600, 5));
    const std::vector<std::string> ids = askedIds(2'400);
    EpgStore::BulkLoad load(store);
    for (int64_t now : {kDay0 - 1, kDay0 + 900, kDay0 + 3'601})
        EXPECT_EQ(store.nowEvents(ids, now), test::scanNowEvents(store, ids, now)) << "at " << now;
}

// A guide file written before the long-programme index: it is migrated on open, and a long
// programme that started a day ago is still found.
TEST(EpgNowEventsMigrationTest, AnOlderGuideFileGetsTheLongProgrammeIndex) {
    test::TempDir dir;
    const auto path = dir / EpgStore::fileName;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* older =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE _migrations (name TEXT PRIMARY KEY NOT NULL, appliedAt INTEGER NOT NULL);"
            "CREATE TABLE epg_event (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, epgChannelId TEXT NOT "
            "NULL, "
            "startSec INTEGER NOT NULL,\n  endSec INTEGER NOT NULL, title TEXT NOT NULL, titleNorm TEXT NOT "
            "NULL "
            "DEFAULT '', desc TEXT, hasArchive INTEGER NOT NULL DEFAULT 0);"
            "CREATE UNIQUE INDEX index_epg_event_epgChannelId_startSec ON epg_event (epgChannelId, startSec);"
            "CREATE INDEX index_epg_event_startSec ON epg_event (startSec);"
            "CREATE INDEX index_epg_event_titleNorm ON epg_event (titleNorm);"
            "CREATE TABLE epg_fetch_state (playlistId INTEGER NOT NULL PRIMARY KEY, etag TEXT, lastModified "
            "TEXT,"
            "\n  lastUpdateMs INTEGER NOT NULL DEFAULT 0, lastEventCount INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE store_meta (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL);"
            "INSERT INTO _migrations VALUES ('v1', 1), ('v2-norm-version', 2);";
        ASSERT_EQ(sqlite3_exec(db, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db,
                               "INSERT INTO epg_event (epgChannelId, startSec, endSec, title, titleNorm) "
                               "VALUES (?, ?, ?, 't', 't')",
                               -1, &insert, nullptr),
            SQLITE_OK);
        const auto add = [&](const std::string& id, int64_t start, int64_t end) {
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, start);
            sqlite3_bind_int64(insert, 3, end);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        };
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 2'500; ++i)
            add("ch" + std::to_string(i), kDay0 + 1'200, kDay0 + 4'800);
        add("day", kDay0 - 86'400, kDay0 + 3'600);
        add("day", kDay0 - 3'600, kDay0 - 600); // the later start, already over
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    EpgStore store(path);
    EXPECT_EQ(store.pool().appliedMigrations(),
              (std::vector<std::string>{"v1", "v2-norm-version", "v3-long-programmes"}));
    std::vector<std::string> ids = {"day"};
    for (int i = 0; i < 2'500; ++i)
        ids.push_back("ch" + std::to_string(i));
    const auto found = store.nowEvents(ids, kDay0 + 1'800);
    EXPECT_EQ(found, test::scanNowEvents(store, ids, kDay0 + 1'800));
    ASSERT_TRUE(found.count("day"));
    EXPECT_EQ(found.at("day").startSec, kDay0 - 86'400);
    EXPECT_EQ(found.size(), 2'501u);
}

} // namespace
