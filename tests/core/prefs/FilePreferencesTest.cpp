#include "core/prefs/Preferences.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

class FilePreferencesTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs" / "preferences.json";
};

TEST_F(FilePreferencesTest, ReopenReadsWhatWasWritten) {
    {
        FilePreferences prefs(file_);
        prefs.set("sort_live_7", 2);
        prefs.set("volume", 2.0);
        prefs.set("ratio", 0.1);
        prefs.set("big", int64_t{9'007'199'254'740'993}); // not exact as a double
        prefs.set("muted", true);
        prefs.set("app_lang", "tr");
        prefs.set("name", "Çay ☕");
    }
    FilePreferences again(file_);
    EXPECT_EQ(again.value("sort_live_7"), Preferences::Value(int64_t{2}));
    EXPECT_EQ(again.value("volume"), Preferences::Value(2.0));
    EXPECT_EQ(again.value("ratio"), Preferences::Value(0.1));
    EXPECT_EQ(again.value("big"), Preferences::Value(int64_t{9'007'199'254'740'993}));
    EXPECT_EQ(again.value("muted"), Preferences::Value(true));
    EXPECT_EQ(again.text("app_lang"), "tr");
    EXPECT_EQ(again.text("name"), "Çay ☕");
    EXPECT_EQ(again.keys().size(), 7u);
}

TEST_F(FilePreferencesTest, FileAndFolderArePrivate) {
    FilePreferences prefs(file_);
    prefs.set("k", 1);
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
}

TEST_F(FilePreferencesTest, CrashBeforeRenameKeepsTheOldStore) {
    {
        FilePreferences prefs(file_);
        prefs.set("last_channel_id", "old");
    }
    const std::string old = test::readFile(file_);
    // What a crash leaves: a torn temporary file and a complete one that was never renamed.
    test::writeFile(file_.parent_path() / "preferences.json.tmp.AbC123", "{\n  \"last_channel_id\": \"ne");
    test::writeFile(file_.parent_path() / "preferences.json.tmp.XyZ789", "{\"last_channel_id\": \"new\"}\n");

    FilePreferences reopened(file_);
    EXPECT_EQ(reopened.text("last_channel_id"), "old");
    EXPECT_EQ(test::readFile(file_), old);
    for (const auto& entry : fs::directory_iterator(file_.parent_path()))
        EXPECT_EQ(entry.path().filename(), "preferences.json") << "left over: " << entry.path();
}

TEST_F(FilePreferencesTest, KilledWriterLeavesOldOrNewNeverTorn) {
    const std::string big(64 * 1024, 'x');
    {
        FilePreferences first(file_);
        first.set("pad", big + "0");
        first.set("n", 0);
    }
    for (int round = 0; round < 4; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FilePreferences prefs(file_);
            // Each round counts on from above the last one's values, so a round killed after
            // its first pad write still holds pad >= n.
            for (int64_t i = (round + 1) * 1'000'000'000LL;; ++i) {
                prefs.set("pad", big + std::to_string(i));
                prefs.set("n", i); // pad and n of one round always agree
                prefs.set("check", std::to_string(i));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        FilePreferences prefs(file_);
        ASSERT_TRUE(prefs.contains("n")) << "torn store in round " << round;
        const auto pad = prefs.text("pad");
        ASSERT_TRUE(pad.has_value());
        ASSERT_EQ(pad->substr(0, big.size()), big);
        const int64_t n = prefs.integer("n");
        EXPECT_GE(std::stoll(pad->substr(big.size())), n);
    }
}

TEST_F(FilePreferencesTest, RemoveAllEmptiesDomainAndFile) {
    {
        FilePreferences prefs(file_);
        prefs.set("a", 1);
        prefs.set("b", "x");
        prefs.removeAll();
        EXPECT_TRUE(prefs.keys().empty());
    }
    EXPECT_EQ(test::readFile(file_), "{}\n");
    EXPECT_TRUE(FilePreferences(file_).keys().empty());
}

TEST_F(FilePreferencesTest, BrokenOrForeignFileStartsEmpty) {
    fs::create_directories(file_.parent_path());
    struct Case {
        const char* content;
        size_t keys;
    };
    const Case cases[] = {
        {"", 0},
        {"{\"a\": 1", 0},
        {"[1, 2]", 0},
        {"{\"a\": [1], \"b\": null, \"c\": {}, \"d\": 5}", 1},
    };
    for (const auto& c : cases) {
        test::writeFile(file_, c.content);
        EXPECT_EQ(FilePreferences(file_).keys().size(), c.keys) << c.content;
    }
}

TEST_F(FilePreferencesTest, InvalidUtf8TextIsStillWritten) {
    {
        FilePreferences prefs(file_);
        prefs.set("bad", std::string("a\xFF"
                                     "b"));
        prefs.set("after", 1);
    }
    FilePreferences again(file_);
    EXPECT_EQ(again.integer("after"), 1);
    EXPECT_EQ(again.text("bad"), "a\uFFFDb");
}

TEST_F(FilePreferencesTest, FailedWriteKeepsValueAndSyncReportsIt) {
    const fs::path blocker = dir_ / "not-a-folder";
    test::writeFile(blocker, "file");
    for (const auto writes : {FilePreferences::Writes::atOnce, FilePreferences::Writes::inBackground}) {
        FilePreferences prefs(blocker / "preferences.json", writes);
        EXPECT_NO_THROW(prefs.set("k", 5));
        EXPECT_EQ(prefs.integer("k"), 5);
        EXPECT_THROW(prefs.sync(), std::runtime_error);
    }
}

// The file as a second reader finds it, without opening a store (which would sweep the
// temporary file a write is filling).
std::string storedText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes from several threads while the store writes behind them: the file ends with the last
// value of every key, whether it is read after sync(), after the store closes, or simply later.
TEST_F(FilePreferencesTest, BackgroundWritesEndWithEveryLastValue) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    const auto burst = [](Preferences& prefs) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&prefs, t] {
                for (int round = 0; round <= kRounds; ++round)
                    prefs.set("key_" + std::to_string(t), round);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    const auto holdsLast = [](const std::string& stored) {
        for (int t = 0; t < kThreads; ++t)
            if (stored.find("\"key_" + std::to_string(t) + "\": " + std::to_string(kRounds)) ==
                std::string::npos)
                return false;
        return true;
    };

    {
        FilePreferences prefs(file_, FilePreferences::Writes::inBackground);
        burst(prefs);
        prefs.sync();
        EXPECT_TRUE(holdsLast(storedText(file_)));

        prefs.set("late", "yes");
        // No sync: the store's own thread writes it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (storedText(file_).find("\"late\": \"yes\"") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_NE(storedText(file_).find("\"late\": \"yes\""), std::string::npos);

        prefs.removeAll();
        burst(prefs);
    }
    EXPECT_TRUE(holdsLast(storedText(file_)));
    EXPECT_FALSE(FilePreferences(file_).contains("late"));
}

TEST_F(FilePreferencesTest, DefaultFileLivesInThePrivateConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    const fs::path file = FilePreferences::defaultFile();
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(file, dir_.path() / "com.ondrel.player" / "preferences.json");
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
}

} // namespace
} // namespace ondrel
