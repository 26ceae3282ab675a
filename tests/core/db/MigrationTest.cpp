/*
 * Checks that migrations run in list order, once per file, and that a failed one leaves no trace
 * and is tried again. The run counts live in the fixture, outside any Database, so they add up
 * over several openings of the same file.
 */
#include "core/db/Database.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>

namespace ondrel::db {
namespace {

class MigrationTest : public ::testing::Test {
protected:
    // A migration that creates its own table and counts how often it ran.
    Migration counted(const std::string& name) {
        // The name is captured by copy because the argument is gone when the migration runs. The
        // fixture is captured by pointer and must outlive the migration.
        return {name, [this, name](Connection& c) {
                    ++runs[name];
                    c.exec("CREATE TABLE \"" + name + "\" (v)");
                }};
    }

    test::TempDir dir;
    std::map<std::string, int> runs;
};

TEST_F(MigrationTest, RunsOnceAcrossReopenAndAppendsOnlyNewOnes) {
    {
        Database database(dir / "m.sqlite");
        database.migrate({counted("one"), counted("two")});
        // A repeated run would also throw here, as the tables already exist.
        database.migrate({counted("one"), counted("two")});
    }
    {
        // The first Database is closed by now, so what was applied can only be known from the
        // file.
        Database database(dir / "m.sqlite");
        database.migrate({counted("one"), counted("two"), counted("three")});
        EXPECT_EQ(database.appliedMigrations(), (std::vector<std::string>{"one", "two", "three"}));
        database.read([](Connection& c) { EXPECT_TRUE(c.tableExists("three")); });
    }
    EXPECT_EQ(runs, (std::map<std::string, int>{{"one", 1}, {"two", 1}, {"three", 1}}));
}

TEST_F(MigrationTest, FailedMigrationRollsBackAndRunsAgainNextTime) {
    // The first CREATE succeeds, so there is something to roll back when the second one fails.
    const Migration failing{"two", [](Connection& c) {
                                c.exec("CREATE TABLE half (v)");
                                c.exec("CREATE TABLE half (v)"); // already exists
                            }};
    {
        Database database(dir / "m.sqlite");
        EXPECT_THROW(database.migrate({counted("one"), failing, counted("three")}), DbError);
        // "one" stays applied although a later migration in the same call failed.
        EXPECT_EQ(database.appliedMigrations(), std::vector<std::string>{"one"});
        database.read([](Connection& c) { EXPECT_FALSE(c.tableExists("half")); });
    }
    Database database(dir / "m.sqlite");
    // "two" is now a working migration under the failed one's name. It runs because the failure
    // was not recorded.
    database.migrate({counted("one"), counted("two"), counted("three")});
    EXPECT_EQ(database.appliedMigrations(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(runs, (std::map<std::string, int>{{"one", 1}, {"two", 1}, {"three", 1}}));
}

TEST_F(MigrationTest, FreshFileHasNoneApplied) {
    Database database(dir / "m.sqlite");
    EXPECT_TRUE(database.appliedMigrations().empty());
    // An empty list is allowed and records nothing.
    database.migrate({});
    EXPECT_TRUE(database.appliedMigrations().empty());
}

} // namespace
} // namespace ondrel::db
