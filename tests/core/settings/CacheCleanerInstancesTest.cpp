#include "core/base/Paths.h"
#include "core/settings/CacheCleaner.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSyncVariable = "ONDREL_TEST_SYNC";

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Whether the file appeared within a minute; the other instance is a program of its own.
bool appeared(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The other instance, started by the test below as a process of its own: it keeps a download
// in its temporary folder, clears its caches when told, and ends when told.
TEST(CacheCleanerInstancesTest, DISABLED_OtherInstance) {
    const char* sync = std::getenv(kSyncVariable);
    if (!sync) GTEST_SKIP() << "started only by the test of two instances";
    const fs::path download = paths::tempFolder() / "sy_dl_other";
    writeText(download, "the other instance's download");
    std::printf("other: ready %s\n", download.c_str());
    std::fflush(stdout);
    ASSERT_TRUE(appeared(fs::path(sync) / "clear"));
    CacheCleaner::clear();
    std::printf("other: cleared %s\n", fs::exists(download) ? "kept" : "gone");
    std::fflush(stdout);
    ASSERT_TRUE(appeared(fs::path(sync) / "end"));
}

class ScopedVariable {
public:
    ScopedVariable(const char* name, const fs::path& value)
        : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Two instances of the program on one profile: each clear empties its own temporary folder and
// the shared caches, never the download the other one keeps.
TEST(CacheCleanerInstancesTest, TwoInstancesEachClearWithoutTouchingTheOthersDownload) {
    test::TempDir home;
    fs::create_directories(home / "tmp");
    fs::create_directories(home / "sync");
    const ScopedVariable tmp("TMPDIR", home / "tmp");
    const ScopedVariable cache("XDG_CACHE_HOME", home / "cache");
    test::ChildProcess other({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                              "--gtest_filter=CacheCleanerInstancesTest.DISABLED_OtherInstance"},
                             {{"TMPDIR", (home / "tmp").string()},
                              {"XDG_CACHE_HOME", (home / "cache").string()},
                              {kSyncVariable, (home / "sync").string()}});
    const std::optional<std::string> ready = other.waitFor("other: ready ", 60s);
    ASSERT_TRUE(ready) << other.transcript();
    const fs::path theirs = ready->substr(ready->find("ready ") + 6);
    ASSERT_TRUE(fs::exists(theirs));
    ASSERT_NE(theirs.parent_path(), paths::tempFolder());

    // This instance clears: its own download goes, the other's stays.
    const fs::path mine = paths::tempFolder() / "sy_dl_mine";
    writeText(mine, "this instance's download");
    fs::create_directories(paths::cacheFolder());
    writeText(paths::cacheFolder() / "logo.png", "shared cache");
    CacheCleaner::clear();
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_FALSE(fs::exists(paths::cacheFolder() / "logo.png"));
    EXPECT_TRUE(fs::exists(theirs));

    // The other one clears: this instance's new download stays.
    writeText(mine, "this instance's next download");
    writeText(home / "sync" / "clear", "");
    const std::optional<std::string> cleared = other.waitFor("other: cleared ", 60s);
    ASSERT_TRUE(cleared) << other.transcript();
    EXPECT_NE(cleared->find("gone"), std::string::npos) << *cleared;
    EXPECT_TRUE(fs::exists(mine));
    writeText(home / "sync" / "end", "");
    EXPECT_EQ(other.exitCode(60s), std::optional<int>(0)) << other.transcript();
}

} // namespace
} // namespace ondrel
