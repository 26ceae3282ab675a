/*
 * Exercises one SQLite connection on a temporary database file: reading rows by column name, error
 * text and codes, statement caching, binding and the settings made on opening. Every test gets a
 * new fixture and so starts from an empty database. Statements handed out by prepare stay in the
 * connection's cache and come back for the same SQL text, so several tests check what one use
 * leaves behind for the next.
 */
#include "core/db/Database.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ondrel::db {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    // Must stay above the connection: members are built in this order and destroyed in reverse, so
    // the directory outlives the connection that has a file in it.
    test::TempDir dir;
    Connection connection{dir / "c.sqlite", false};
};

TEST_F(ConnectionTest, ReadsColumnsByNameAndNullAsDefaults) {
    connection.exec("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB)");
    // 1 << 40 has 32 zero low bits, so a value cut to 32 bits on the way in or out would read as
    // 0.
    connection.run("INSERT INTO t VALUES (?, ?, ?, ?)", int64_t{1} << 40, 2.5, "héllo", nullptr);
    // The blob starts with a zero byte, so code that took it for a C string would lose both bytes.
    connection.run("INSERT INTO t VALUES (NULL, NULL, NULL, x'00ff')");

    std::vector<std::string> seen;
    // The columns are selected in the reverse of the table's order, so a lookup by table position
    // would fail.
    connection.query("SELECT b, s, r, i FROM t ORDER BY rowid", [&](const Row& row) {
        // The name is pushed at the end of the callback, so the list is empty during the first row
        // only.
        if (seen.empty()) {
            EXPECT_EQ(row.int64("i"), int64_t{1} << 40);
            EXPECT_EQ(row.real("r"), 2.5);
            EXPECT_EQ(row.text("s"), "héllo");
            EXPECT_EQ(row.optInt64("i"), int64_t{1} << 40);
            EXPECT_TRUE(row.isNull("b"));
            EXPECT_TRUE(row.blob("b").empty());
        } else {
            EXPECT_EQ(row.int64("i"), 0);
            EXPECT_EQ(row.integer("i"), 0);
            EXPECT_EQ(row.real("r"), 0.0);
            EXPECT_EQ(row.text("s"), "");
            EXPECT_EQ(row.optText("s"), std::nullopt);
            EXPECT_EQ(row.optInt64("i"), std::nullopt);
            EXPECT_EQ(row.blob("b"), (std::vector<unsigned char>{0x00, 0xff}));
        }
        EXPECT_TRUE(row.has("s"));
        EXPECT_FALSE(row.has("missing"));
        seen.push_back(row.text("s"));
    });
    // Without this the test would pass if the callback never ran.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ConnectionTest, UnknownColumnIsAnError) {
    connection.query("SELECT 1 AS one", [](const Row& row) {
        try {
            row.int64("two");
            FAIL() << "no error";
        } catch (const DbError& error) {
            EXPECT_STREQ(error.what(), "no such column: two");
        }
    });
}

TEST_F(ConnectionTest, ErrorsCarrySqliteMessageAndCode) {
    connection.exec("CREATE TABLE t (k TEXT PRIMARY KEY)");
    connection.run("INSERT INTO t VALUES ('a')");
    struct Case {
        const char* sql;
        int code;
        // A std::string, so that comparing it with what() compares characters and not pointers.
        std::string message;
    };
    // The third case repeats the key 'a' inserted above. It expects the primary result code, not
    // an extended one such as SQLITE_CONSTRAINT_PRIMARYKEY.
    const std::vector<Case> cases = {
        {"SELEC 1", SQLITE_ERROR, "near \"SELEC\": syntax error"},
        {"SELECT * FROM nowhere", SQLITE_ERROR, "no such table: nowhere"},
        {"INSERT INTO t VALUES ('a')", SQLITE_CONSTRAINT, "UNIQUE constraint failed: t.k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The failed insert changes nothing, so the second pass meets the same table and must
        // report the same error.
        for (bool viaExec : {false, true}) {
            try {
                if (viaExec)
                    connection.exec(c.sql);
                else
                    connection.run(c.sql);
                FAIL() << "no error";
            } catch (const DbError& error) {
                EXPECT_EQ(error.code(), c.code);
                EXPECT_EQ(error.what(), c.message);
            }
        }
    }
}

TEST_F(ConnectionTest, PreparedStatementsAreCachedAndComeBackUnbound) {
    connection.exec("CREATE TABLE t (v TEXT)");
    const std::string sql = "INSERT INTO t VALUES (?)";
    Statement& first = connection.prepare(sql);
    sqlite3_stmt* handle = first.handle();
    // Bound but never stepped: this leaves a value on the cached statement without inserting a
    // row.
    first.bind(1, "x");
    const size_t cached = connection.cachedStatementCount();

    for (int i = 0; i < 3; ++i)
        connection.run(sql, i);
    Statement& again = connection.prepare(sql);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.handle(), handle);
    EXPECT_EQ(connection.cachedStatementCount(), cached);

    // Bindings of an earlier use do not leak into the next one.
    while (again.step()) {
    }
    // The three runs stored 0, 1 and 2. The last step bound nothing, and SQLite reads an unbound
    // parameter as NULL, hence one row. A leftover 2 would make the count 0.
    EXPECT_EQ(connection.scalarInt("SELECT COUNT(*) FROM t WHERE v IS NULL"), 1);
}

TEST_F(ConnectionTest, BindsValuesOfEveryKind) {
    // A column without a declared type converts nothing, so typeof later shows the type that bind
    // chose.
    connection.exec("CREATE TABLE t (v)");
    std::string text = "kept";
    Statement& insert = connection.prepare("INSERT INTO t VALUES (?)");
    insert.bind(1, std::string_view(text));
    // Changed between bind and step: the old text is stored only if bind took a copy.
    text.assign("changed after binding");
    insert.step();
    EXPECT_EQ(connection.scalarText("SELECT v FROM t"), "kept");

    struct Case {
        std::function<void(Statement&)> bind;
        const char* type;
    };
    // A default string_view has a null data pointer, which sqlite3_bind_text would store as NULL.
    // It must still arrive as empty text, while an empty optional becomes NULL.
    const std::vector<Case> cases = {
        {[](Statement& s) { s.bind(1, std::string_view()); }, "text"},
        {[](Statement& s) { s.bind(1, std::string()); }, "text"},
        {[](Statement& s) { s.bind(1, std::optional<int64_t>()); }, "null"},
        {[](Statement& s) { s.bind(1, std::optional<std::string>("a")); }, "text"},
        {[](Statement& s) { s.bind(1, true); }, "integer"},
        {[](Statement& s) { s.bind(1, 0.5); }, "real"},
        {[](Statement& s) { s.bind(1, nullptr); }, "null"},
    };
    for (const Case& c : cases) {
        // Leaves the row of this case as the only one the SELECT below can find.
        connection.exec("DELETE FROM t");
        Statement& s = connection.prepare("INSERT INTO t VALUES (?)");
        c.bind(s);
        s.step();
        EXPECT_EQ(connection.scalarText("SELECT typeof(v) FROM t"), c.type);
    }
}

TEST_F(ConnectionTest, ThrowingRowCallbackLeavesStatementReusable) {
    connection.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)");
    const std::string sql = "SELECT v FROM t ORDER BY v";
    EXPECT_THROW(connection.query(sql, [](const Row&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // SQLite calls a statement busy once it has been stepped and neither finished nor reset. The
    // callback threw at the first of three rows.
    EXPECT_FALSE(sqlite3_stmt_busy(connection.prepare(sql).handle()));
    int rows = 0;
    connection.query(sql, [&](const Row&) { ++rows; });
    // Going on from the interrupted position would give 2 rows instead of 3.
    EXPECT_EQ(rows, 3);
}

TEST_F(ConnectionTest, RefusesSecondStatementInPrepare) {
    // SQLite compiles just the first statement of a text, so the rest would otherwise be dropped
    // silently. A closing semicolon alone is accepted.
    EXPECT_THROW(connection.prepare("SELECT 1; SELECT 2"), DbError);
    EXPECT_NO_THROW(connection.prepare("SELECT 1;"));
}

TEST_F(ConnectionTest, LooksUpTablesAndColumns) {
    connection.exec("CREATE TABLE t (a INTEGER, b TEXT)");
    EXPECT_TRUE(connection.tableExists("t"));
    EXPECT_FALSE(connection.tableExists("u"));
    EXPECT_TRUE(connection.columnExists("t", "b"));
    EXPECT_FALSE(connection.columnExists("t", "c"));
    // A missing table answers false and does not throw.
    EXPECT_FALSE(connection.columnExists("u", "a"));
}

TEST_F(ConnectionTest, AppliesConnectionSettings) {
    // SQLite keeps these three settings per connection, not in the file, so each new connection
    // has to make them again.
    EXPECT_EQ(connection.scalarInt("PRAGMA foreign_keys"), 1);
    EXPECT_EQ(connection.scalarInt("PRAGMA synchronous"), 1); // NORMAL
    EXPECT_EQ(connection.scalarInt("PRAGMA temp_store"), 2);  // MEMORY
}

} // namespace
} // namespace ondrel::db
