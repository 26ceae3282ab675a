/*
 * Exercises Kanit, which reads flags from an environment map, writes trace lines and protects the
 * user's remembered channel during a self-test run. keepUserPrefs takes a snapshot and hands a
 * task to a quit hook; that task, or a direct call of restorePrefs, writes the snapshot back. The
 * fixture collects the tasks so a test can change the preferences first and then play the quit.
 */
#include "core/program/Kanit.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "core/trace/Trace.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// flag() takes the name without the ONDREL_KANIT_ prefix and looks at that variable alone: FILM is
// true even though the master value "true" leaves on() false.
TEST(KanitTest, FlagIsExactlyOneAndIgnoresTheMasterSwitch) {
    const Kanit off(
        Kanit::Env{{"ONDREL_KANIT", "true"}, {"ONDREL_KANIT_FILM", "1"}, {"ONDREL_KANIT_TAM", "01"}});
    EXPECT_FALSE(off.on());
    EXPECT_TRUE(off.flag("FILM"));
    EXPECT_FALSE(off.flag("TAM"));
    EXPECT_FALSE(off.flag("REHBER"));
}

TEST(KanitTest, LogWritesOneTraceLine) {
    // The clock counts milliseconds and the trace line whole seconds, cut off and not rounded:
    // 1700000000900 becomes 1700000000.
    test::ManualClock clock{1'700'000'000'900};
    std::vector<std::string> lines;
    trace::setClock(&clock);
    trace::setSink([&](std::string_view line) { lines.emplace_back(line); });
    Kanit::log("X");
    // Sink and clock refer to locals of this test, so both must be unset before it returns.
    trace::setSink(nullptr);
    trace::setClock(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"KANIT 1700000000 X"});
}

class KeepPrefsTest : public ::testing::Test {
protected:
    void run(const Kanit::Env& env) {
        kanit = std::make_unique<Kanit>(env);
        kanit->keepUserPrefs(prefs,
                             [this](std::function<void()> work) { atQuit.push_back(std::move(work)); });
    }
    void quit() {
        for (const auto& work : atQuit)
            work();
    }

    // Declared before kanit and so destroyed after it: restorePrefs() takes no argument and has to
    // reach these preferences by itself.
    MemoryPreferences prefs;
    std::unique_ptr<Kanit> kanit;
    std::vector<std::function<void()>> atQuit;
};

TEST_F(KeepPrefsTest, RememberedChannelIsAsBeforeTheRun) {
    prefs.set("last_channel_id", std::string("1:live:7"));
    prefs.set("last_group", std::string("News"));
    run({{"ONDREL_KANIT", "1"}});
    ASSERT_TRUE(kanit->keptPrefs());
    ASSERT_EQ(atQuit.size(), 1u);

    // The run plays other channels.
    prefs.set("last_channel_id", std::string("1:live:9"));
    prefs.set("last_group", std::string("Sport"));
    prefs.set("last_logo", std::string("http://logo/9.png"));
    quit();
    EXPECT_EQ(prefs.text("last_channel_id"), "1:live:7");
    EXPECT_EQ(prefs.text("last_group"), "News");
    EXPECT_FALSE(prefs.contains("last_logo")); // absent before, removed again
    // Restoring twice changes nothing.
    kanit->restorePrefs();
    EXPECT_EQ(prefs.text("last_channel_id"), "1:live:7");
}

// A restore keeps the type as well as the value: the integer 42 must come back as int64_t after a
// string has replaced it.
TEST_F(KeepPrefsTest, StoredTypesAreWrittenBack) {
    prefs.set("last_channel_id", static_cast<int64_t>(42));
    run({{"ONDREL_KANIT", "1"}});
    prefs.set("last_channel_id", std::string("x"));
    kanit->restorePrefs();
    EXPECT_EQ(prefs.value("last_channel_id"), std::optional<Preferences::Value>(int64_t{42}));
}

// ONDREL_KANIT_ACILIS blocks the snapshot by being present, so even "0" and an empty value do.
// Without a snapshot, restorePrefs() must leave "after" in place.
TEST_F(KeepPrefsTest, NoSnapshotIsTaken) {
    struct Case {
        const char* label;
        Kanit::Env env;
    };
    const Case cases[] = {
        {"self-test off", {}},
        {"master switch not exactly 1", {{"ONDREL_KANIT", "1 "}}},
        {"ACILIS=1", {{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_ACILIS", "1"}}},
        {"ACILIS=0", {{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_ACILIS", "0"}}},
        {"ACILIS empty", {{"ONDREL_KANIT", "1"}, {"ONDREL_KANIT_ACILIS", ""}}},
    };
    for (const Case& c : cases) {
        atQuit.clear();
        prefs.set("last_channel_id", std::string("before"));
        run(c.env);
        EXPECT_FALSE(kanit->keptPrefs()) << c.label;
        EXPECT_TRUE(atQuit.empty()) << c.label;
        prefs.set("last_channel_id", std::string("after"));
        kanit->restorePrefs();
        EXPECT_EQ(prefs.text("last_channel_id"), "after") << c.label;
    }
}

// A second snapshot would hold "second" and put the run's own channel in place of the user's.
TEST_F(KeepPrefsTest, SecondCallTakesNoSecondSnapshot) {
    prefs.set("last_channel_id", std::string("first"));
    run({{"ONDREL_KANIT", "1"}});
    prefs.set("last_channel_id", std::string("second"));
    kanit->keepUserPrefs(prefs, [this](std::function<void()> work) { atQuit.push_back(std::move(work)); });
    EXPECT_EQ(atQuit.size(), 1u);
    quit();
    EXPECT_EQ(prefs.text("last_channel_id"), "first");
}

TEST_F(KeepPrefsTest, RestoreReachesTheFile) {
    test::TempDir folder;
    const auto file = folder.path() / "config" / "preferences.json";
    {
        FilePreferences stored(file);
        stored.set("last_channel_id", std::string("kept"));
        Kanit k(Kanit::Env{{"ONDREL_KANIT", "1"}});
        // The quit hook may be empty; the restore is then called by hand.
        k.keepUserPrefs(stored, {});
        stored.set("last_channel_id", std::string("played"));
        k.restorePrefs();
    }
    EXPECT_EQ(FilePreferences(file).text("last_channel_id"), "kept");
}

} // namespace
} // namespace ondrel
