#include "core/db/Database.h"

#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace ondrel::db {
namespace {

int64_t counter(Connection& c, const char* column = "a") {
    return c.scalarInt(std::string("SELECT ") + column + " FROM counter").value_or(-1);
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.write([](Connection& c) {
            c.exec("CREATE TABLE counter (a INTEGER NOT NULL, b INTEGER NOT NULL)");
            c.run("INSERT INTO counter VALUES (0, 0)");
        });
    }

    test::TempDir dir;
    Database database{dir / "d.sqlite"};
};

TEST_F(DatabaseTest, ReadersSeeWholeCommittedWritesWhileWriterRuns) {
    constexpr int kWrites = 300;
    std::atomic<bool> writing{true};
    std::atomic<int> inconsistent{0};
    std::atomic<int> wentBack{0};
    std::atomic<int64_t> reads{0};

    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i)
            database.write([](Connection& c) {
                c.run("UPDATE counter SET a = a + 1");
                c.run("UPDATE counter SET b = b + 1");
            });
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            int64_t last = 0;
            while (writing) {
                database.read([&](Connection& c) {
                    // Two statements of one read see one snapshot: never half a write.
                    const int64_t a = counter(c, "a");
                    const int64_t b = counter(c, "b");
                    if (a != b) ++inconsistent;
                    if (a < last) ++wentBack;
                    last = a;
                });
                ++reads;
            }
        });
    writer.join();
    for (std::thread& t : readers)
        t.join();

    EXPECT_EQ(inconsistent, 0);
    EXPECT_EQ(wentBack, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(database.read([](Connection& c) { return counter(c); }), kWrites);
}

TEST_F(DatabaseTest, ConcurrentWritersLoseNoIncrement) {
    // A second Database on the same file stands for another process: only SQLite's lock and
    // the busy time-out keep the two writers apart.
    Database other(dir / "d.sqlite");
    constexpr int kPerThread = 100;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Database& target = t % 2 ? other : database;
            for (int i = 0; i < kPerThread; ++i) {
                try {
                    target.write([](Connection& c) {
                        const int64_t value = counter(c); // read-modify-write loses updates unless serialized
                        c.run("UPDATE counter SET a = ?", value + 1);
                    });
                } catch (const DbError&) {
                    ++failures;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(database.read([](Connection& c) { return counter(c); }), 4 * kPerThread);
}

TEST_F(DatabaseTest, ReadsRunConcurrently) {
    constexpr int kReaders = 3;
    Database pooled(dir / "d.sqlite", DatabaseOptions{.readers = kReaders});
    std::mutex lock;
    std::condition_variable changed;
    int inside = 0;
    std::atomic<int> metAll{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i)
        threads.emplace_back([&] {
            pooled.read([&](Connection& c) {
                counter(c);
                std::unique_lock guard(lock);
                ++inside;
                changed.notify_all();
                // Serialized reads would never all be inside at once; the bound ends the
                // test with a failure instead of a hang.
                if (changed.wait_for(guard, std::chrono::seconds(5), [&] { return inside == kReaders; }))
                    ++metAll;
            });
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(metAll.load(), kReaders);
}

// SQLite's own memory count would make readers on several threads wait on one lock; the first
// connection turns it off for the process (this test runs in a process of its own).
TEST(DatabaseLibraryTest, TheFirstConnectionTurnsOffSqlitesMemoryCount) {
    test::TempDir dir;
    Database database(dir / "d.sqlite");
    database.write([](Connection& c) { c.exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('x')"); });
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST_F(DatabaseTest, ThrowingWriteRollsBackAndNextWriteWorks) {
    EXPECT_THROW(database.write([](Connection& c) {
        c.run("UPDATE counter SET a = 41");
        c.exec("CREATE TABLE extra (x)");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_THROW(database.write([](Connection& c) {
        c.run("UPDATE counter SET b = 7");
        c.run("UPDATE counter SET a = NULL"); // NOT NULL fails the statement
    }),
                 DbError);

    database.read([](Connection& c) {
        EXPECT_EQ(counter(c, "a"), 0);
        EXPECT_EQ(counter(c, "b"), 0);
        EXPECT_FALSE(c.tableExists("extra"));
    });
    EXPECT_EQ(database.write([](Connection& c) { return c.run("UPDATE counter SET a = 5"); }), 1);
    EXPECT_EQ(database.read([](Connection& c) { return counter(c); }), 5);
}

TEST_F(DatabaseTest, ReadAfterWriteSeesNewDataOnTheSameReader) {
    Database single(dir / "d.sqlite", DatabaseOptions{.readers = 1});
    // A read that leaves a statement mid-way must not pin the reader to an old snapshot.
    single.read([](Connection& c) {
        Statement& s = c.prepare("SELECT a FROM counter");
        EXPECT_TRUE(s.step());
    });
    single.write([](Connection& c) { c.run("UPDATE counter SET a = 9"); });
    EXPECT_EQ(single.read([](Connection& c) { return c.scalarInt("SELECT a + 0 FROM counter"); }), 9);
    EXPECT_EQ(single.read([](Connection& c) { return counter(c); }), 9);
}

TEST_F(DatabaseTest, ReadersCannotWrite) {
    try {
        database.read([](Connection& c) { c.run("UPDATE counter SET a = 1"); });
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_READONLY);
    }
}

TEST_F(DatabaseTest, NestedWriteIsAnErrorNotAHang) {
    EXPECT_THROW(database.write([&](Connection&) { database.write([](Connection&) {}); }), DbError);
    EXPECT_NO_THROW(database.write([](Connection& c) { c.run("UPDATE counter SET a = 1"); }));
}

TEST_F(DatabaseTest, UsesWriteAheadLogAndForeignKeys) {
    database.read([](Connection& c) {
        EXPECT_EQ(c.scalarText("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(c.scalarInt("PRAGMA foreign_keys"), 1);
    });
    database.write([](Connection& c) {
        c.exec("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
               "CREATE TABLE child (p INTEGER REFERENCES parent(id))");
    });
    EXPECT_THROW(database.write([](Connection& c) { c.run("INSERT INTO child VALUES (1)"); }), DbError);
}

int cacheBytes(Connection& c) {
    int used = 0;
    int highest = 0;
    sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

// After a large write the writer's and the idle readers' caches are emptied, the data stays,
// and asking from inside a write is an error rather than a wait for itself.
TEST_F(DatabaseTest, ReleasingCachesEmptiesThemAndKeepsTheData) {
    database.write([](Connection& c) {
        c.exec("CREATE TABLE wide (v TEXT NOT NULL)");
        for (int i = 0; i < 4000; ++i)
            c.run("INSERT INTO wide VALUES (?)", std::string(1000, static_cast<char>('a' + i % 26)));
    });
    EXPECT_EQ(database.read([](Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM wide"); }), 4000);
    const int writerBefore = database.write([](Connection& c) { return cacheBytes(c); });
    const int readerBefore = database.read([](Connection& c) { return cacheBytes(c); });
    ASSERT_GT(writerBefore, 1'000'000);
    ASSERT_GT(readerBefore, 1'000'000);

    database.releaseCaches();
    EXPECT_LT(database.write([](Connection& c) { return cacheBytes(c); }), writerBefore / 10);
    EXPECT_LT(database.read([](Connection& c) { return cacheBytes(c); }), readerBefore / 10);
    EXPECT_EQ(database.read([](Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM wide"); }), 4000);

    EXPECT_THROW(database.write([&](Connection&) { database.releaseCaches(); }), DbError);
    EXPECT_NO_THROW(database.write([](Connection& c) { c.run("UPDATE counter SET a = 2"); }));
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

// A write that leaves the log long is copied into the file by the background checkpointer,
// while readers go on and the data stays whole; closing right after a large write is safe.
TEST(DatabaseCheckpointTest, BackgroundCheckpointCopiesTheLogIntoTheFile) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "d.sqlite";
    constexpr int kRows = 2000; // about 2000 pages of 4 KiB, past the 1000-page threshold
    {
        Database database(file, DatabaseOptions{.checkpointInBackground = true});
        database.write([](Connection& c) { c.exec("CREATE TABLE blob (b BLOB NOT NULL)"); });
        const auto before = std::filesystem::file_size(file);
        database.write([](Connection& c) {
            for (int i = 0; i < kRows; ++i)
                c.run("INSERT INTO blob VALUES (zeroblob(4000))");
        });
        // Read only after it: a reader starting while the checkpoint runs may hold it to the
        // frames before its own snapshot mark.
        database.waitForCheckpoints();
        EXPECT_GT(std::filesystem::file_size(file), before + static_cast<uintmax_t>(kRows) * 4000);
        EXPECT_EQ(database.read([](Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM blob"); }),
                  kRows);
        database.write([](Connection& c) {
            for (int i = 0; i < kRows; ++i)
                c.run("INSERT INTO blob VALUES (zeroblob(4000))");
        });
    }
    Database reopened(file);
    EXPECT_EQ(reopened.read([](Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM blob"); }),
              2 * kRows);
}

// A write transaction counts once for each watched table whose rows it changed, when it ends.
TEST(DatabaseWatchTest, CountsTheTransactionsThatChangedAWatchedTable) {
    test::TempDir dir;
    Database database(dir / "d.sqlite", DatabaseOptions{.watchedTables = {"item", "other"}});
    database.write([](Connection& c) {
        c.exec("CREATE TABLE item (k INTEGER PRIMARY KEY, v TEXT); CREATE TABLE other (v TEXT);"
               "CREATE TABLE plain (v TEXT); CREATE TABLE keyed (k TEXT PRIMARY KEY) WITHOUT ROWID");
    });
    EXPECT_EQ(database.tableWrites("item"), 0u); // creating a table changes no row
    const auto counts = [&] {
        return std::pair(database.tableWrites("item"), database.tableWrites("other"));
    };
    struct Case {
        const char* what;
        std::function<void(Connection&)> write;
        std::pair<uint64_t, uint64_t> change;
    };
    const std::vector<Case> cases = {
        {"many rows in one",
         [](Connection& c) {
             for (int i = 0; i < 50; ++i)
                 c.run("INSERT INTO item (k, v) VALUES (?, 'x')", i);
         },
         {1, 0}},
        {"an update", [](Connection& c) { c.run("UPDATE item SET v = 'y' WHERE k = 3"); }, {1, 0}},
        {"an update of no row", [](Connection& c) { c.run("UPDATE item SET v = 'y' WHERE k = 99"); }, {0, 0}},
        {"a delete", [](Connection& c) { c.run("DELETE FROM item WHERE k < 10"); }, {1, 0}},
        {"an unwatched table", [](Connection& c) { c.run("INSERT INTO plain VALUES ('p')"); }, {0, 0}},
        {"both watched",
         [](Connection& c) {
             c.run("INSERT INTO other VALUES ('o')");
             c.run("DELETE FROM item WHERE k = 20");
         },
         {1, 1}},
        // SQLite's hook never sees these rows, so the change counts for every watched table.
        {"a table without rowid", [](Connection& c) { c.run("INSERT INTO keyed VALUES ('k')"); }, {1, 1}},
    };
    for (const Case& each : cases) {
        const auto before = counts();
        database.write(each.write);
        EXPECT_EQ(counts(), std::pair(before.first + each.change.first, before.second + each.change.second))
            << each.what;
        EXPECT_EQ(database.tableWritesBegun("item"), database.tableWrites("item")) << each.what;
        EXPECT_EQ(database.tableWritesBegun("other"), database.tableWrites("other")) << each.what;
    }
    // A rolled-back change counts too: a reader cannot tell it from one that committed.
    const auto before = counts();
    EXPECT_THROW(database.write([](Connection& c) {
        c.run("DELETE FROM item WHERE k = 30");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(counts(), std::pair(before.first + 1, before.second));
    EXPECT_EQ(database.tableWritesBegun("item"), database.tableWrites("item"));
    EXPECT_EQ(database.read([](Connection& c) { return c.scalarInt("SELECT COUNT(*) FROM item"); }), 39);
    // A DELETE without WHERE empties the table past the hook.
    const uint64_t beforeEmptying = database.tableWrites("item");
    database.write([](Connection& c) { c.run("DELETE FROM item"); });
    EXPECT_EQ(database.tableWrites("item"), beforeEmptying + 1);
    EXPECT_THROW((void)database.tableWrites("plain"), std::logic_error);
}

// A commit is counted as begun before its rows can be read, and as ended after: reads whose
// count of begun writes after the last equals the count of ended ones before the first saw no
// commit in between.
TEST(DatabaseWatchTest, ACommitIsCountedAsBegunBeforeItsRowsShow) {
    test::TempDir dir;
    Database database(dir / "d.sqlite", DatabaseOptions{.watchedTables = {"item", "other"}});
    database.write([](Connection& c) { c.exec("CREATE TABLE item (v TEXT); CREATE TABLE other (v TEXT)"); });
    struct Seen {
        Database* database = nullptr;
        std::vector<std::pair<uint64_t, uint64_t>> counts; // (begun, ended) of "item" at each commit
    } seen{&database, {}};
    database.write([&](Connection& c) {
        sqlite3_commit_hook(
            c.handle(),
            [](void* data) {
                auto& s = *static_cast<Seen*>(data);
                s.counts.emplace_back(s.database->tableWritesBegun("item"), s.database->tableWrites("item"));
                return 0;
            },
            &seen);
    });
    seen.counts.clear();
    database.write([](Connection& c) { c.run("INSERT INTO item VALUES ('a')"); });
    database.write([](Connection& c) { c.run("INSERT INTO other VALUES ('b')"); });
    ASSERT_EQ(seen.counts.size(), 2u);
    EXPECT_EQ(seen.counts[0], std::pair(uint64_t{1}, uint64_t{0})) << "begun, not yet ended";
    EXPECT_EQ(seen.counts[1], std::pair(uint64_t{1}, uint64_t{1})) << "another table's commit";
    EXPECT_EQ(database.tableWritesBegun("item"), 1u);
    EXPECT_EQ(database.tableWrites("item"), 1u);
}

// Counted only once the transaction is over: a read beside an open write finds the old count
// and the old rows, and the count has moved by the time the write returns.
TEST(DatabaseWatchTest, AnOpenWriteIsCountedWhenItEnds) {
    test::TempDir dir;
    Database database(dir / "d.sqlite", DatabaseOptions{.watchedTables = {"item"}});
    database.write([](Connection& c) { c.exec("CREATE TABLE item (v TEXT)"); });
    uint64_t during = 99;
    std::optional<int64_t> rowsDuring;
    database.write([&](Connection& c) {
        c.run("INSERT INTO item VALUES ('a')");
        std::thread([&] {
            during = database.tableWrites("item");
            rowsDuring =
                database.read([](Connection& r) { return r.scalarInt("SELECT COUNT(*) FROM item"); });
        }).join();
    });
    EXPECT_EQ(during, 0u);
    EXPECT_EQ(rowsDuring, 0);
    EXPECT_EQ(database.tableWrites("item"), 1u);
}

TEST(DatabaseFileTest, FilesAreOnlyForTheOwner) {
    test::TempDir dir;
    const mode_t previous = umask(0); // the most permissive umask must not leak through
    {
        Database database(dir / "new.sqlite");
        database.write([](Connection& c) { c.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1)"); });
        for (const char* name : {"new.sqlite", "new.sqlite-wal", "new.sqlite-shm"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(modeOf(dir / name), 0600u);
        }
    }
    umask(previous);

    test::writeFile(dir / "old.sqlite", "");
    chmod((dir / "old.sqlite").c_str(), 0644);
    Database old(dir / "old.sqlite");
    EXPECT_EQ(modeOf(dir / "old.sqlite"), 0600u);
}

TEST(DatabaseFileTest, MissingFolderIsAnError) {
    test::TempDir dir;
    try {
        Database database(dir / "absent" / "d.sqlite");
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
        EXPECT_STREQ(error.what(), "unable to open database file");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

// The row ids each counted write changed are kept for the last few writes: whoever read the
// table at one count learns which rows to read again at a later one, or that it cannot.
TEST(DatabaseWatchTest, KeepsTheRowIdsOfTheLastWrites) {
    test::TempDir dir;
    Database database(
        dir / "d.sqlite",
        DatabaseOptions{.watchedTables = {"item", "other"}, .rowsKeptOf = {"item"}, .changedRowsKept = 4});
    database.write([](Connection& c) {
        c.exec("CREATE TABLE item (k INTEGER PRIMARY KEY, v TEXT); CREATE TABLE other (v TEXT);"
               "CREATE TABLE keyed (k TEXT PRIMARY KEY) WITHOUT ROWID");
        for (int k = 1; k <= 3; ++k)
            c.run("INSERT INTO item (k, v) VALUES (?, 'x')", k);
    });
    using Rows = std::optional<std::vector<int64_t>>;
    const uint64_t start = database.tableWrites("item");
    const auto since = [&](uint64_t from) {
        return database.changedRows("item", from, database.tableWrites("item"));
    };
    EXPECT_EQ(since(start), Rows(std::vector<int64_t>{})) << "nothing since";
    EXPECT_EQ(database.changedRows("item", 0, start), Rows(std::vector<int64_t>{1, 2, 3}));

    struct Case {
        const char* what;
        std::function<void(Connection&)> write;
        Rows rows; // of this write alone
    };
    const std::vector<Case> cases = {
        {"an update and an insert",
         [](Connection& c) {
             c.run("UPDATE item SET v = 'y' WHERE k = 2");
             c.run("INSERT INTO item (k, v) VALUES (7, 'n')");
         },
         std::vector<int64_t>{2, 7}},
        {"a delete beside another table",
         [](Connection& c) {
             c.run("DELETE FROM item WHERE k = 1");
             c.run("INSERT INTO other VALUES ('o')");
         },
         std::vector<int64_t>{1}},
        {"one row twice",
         [](Connection& c) {
             c.run("UPDATE item SET v = 'z' WHERE k = 3");
             c.run("UPDATE item SET v = 'w' WHERE k = 3");
         },
         std::vector<int64_t>{3}},
        {"more rows than are kept",
         [](Connection& c) {
             for (int k = 10; k < 15; ++k)
                 c.run("INSERT INTO item (k, v) VALUES (?, 'm')", k);
         },
         std::nullopt},
        // Rows the hook does not see: nothing is known of the write.
        {"a table without rowid",
         [](Connection& c) {
             c.run("UPDATE item SET v = 'q' WHERE k = 2");
             c.run("INSERT INTO keyed VALUES ('k')");
         },
         std::nullopt},
        {"emptied past the hook", [](Connection& c) { c.run("DELETE FROM item"); }, std::nullopt},
    };
    for (const Case& each : cases) {
        const uint64_t before = database.tableWrites("item");
        database.write(each.write);
        ASSERT_EQ(database.tableWrites("item"), before + 1) << each.what;
        EXPECT_EQ(since(before), each.rows) << each.what;
    }
    // Over several writes: their rows together, each once and ascending; none once one is unknown.
    EXPECT_EQ(database.changedRows("item", start, start + 3), Rows(std::vector<int64_t>{1, 2, 3, 7}));
    EXPECT_EQ(database.changedRows("item", start + 2, start + 4), std::nullopt);
    EXPECT_EQ(database.changedRows("item", start + 1, start), std::nullopt) << "backwards";

    // A write that rolls back is counted and changed nothing.
    database.write([](Connection& c) { c.run("INSERT INTO item (k, v) VALUES (1, 'a')"); });
    const uint64_t before = database.tableWrites("item");
    EXPECT_THROW(database.write([](Connection& c) {
        c.run("UPDATE item SET v = 'b' WHERE k = 1");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(since(before), Rows(std::vector<int64_t>{}));
    // Only the last few writes are kept.
    for (int i = 0; i < 10; ++i)
        database.write([&](Connection& c) { c.run("UPDATE item SET v = ? WHERE k = 1", std::to_string(i)); });
    EXPECT_EQ(since(before), std::nullopt);
    EXPECT_EQ(since(database.tableWrites("item") - 2), Rows(std::vector<int64_t>{1}));
    EXPECT_EQ(database.changedRows("other", 0, database.tableWrites("other")), std::nullopt) << "not kept";
    EXPECT_THROW((void)database.changedRows("plain", 0, 0), std::logic_error);
}

} // namespace
} // namespace ondrel::db
