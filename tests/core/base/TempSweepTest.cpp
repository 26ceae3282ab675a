/*
 * Checks the two clean-ups of temporary folders. sweepStaleFiles goes by age: it removes files
 * older than an hour and the program's own download folders once nothing in use is found in them.
 * removeDeadRunFolders goes by process id and removes a run folder when no process has that id.
 * Both return how many entries they removed, and the tests also check what has to stay.
 */
#include "core/base/TempSweep.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondrel::paths {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(TempSweepTest, RemovesEveryKindOfLeftoverOlderThanAnHour) {
    test::TempDir dir;
    // The same instant sets the ages and is passed to the sweep, so the case of exactly one hour
    // does not depend on how fast the test runs.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    struct Case {
        const char* name;
        std::chrono::seconds age;
        bool stays;
    } cases[] = {
        {"xt_body_1.json", 3'601s, false},
        {"sy_dl_2", 2h, false},
        {"epg-3.xml", 10h, false},
        {"xmltv-4.download", 3'601s, false},
        {"anything-else", 48h, false},
        {"epg-5.xml", 3'600s, true}, // exactly an hour is not older than an hour
        {"xmltv-6.download", 10min, true},
        {"sy_dl_7", 0s, true},
    };
    for (const auto& c : cases) {
        test::writeFile(dir / c.name, "body");
        // Has to follow the write, which sets the time to the present.
        fs::last_write_time(dir / c.name, now - c.age);
    }
    // Old enough, but a folder without the program's prefix is left alone.
    fs::create_directory(dir / "folder");
    fs::last_write_time(dir / "folder", now - 48h);

    EXPECT_EQ(sweepStaleFiles(dir.path(), now), 5u);

    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(TempSweepTest, RemovesTheProgramsOwnFoldersUnchangedForAnHour) {
    test::TempDir dir;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    const std::string own(updateDownloadPrefix);
    // A killed download: folder and partial package untouched for two hours.
    const fs::path killed = dir / (own + "57-aaaaaa");
    fs::create_directories(killed / "inner");
    test::writeFile(killed / "paket.tar.gz", std::string(1000, 'p'));
    // The link points nowhere and keeps its fresh time, yet the folder around it must still count
    // as stale.
    fs::create_symlink("/nowhere", killed / "link");
    // Done after all entries exist, because creating an entry renews the time of its folder.
    for (const fs::path& path : {killed / "paket.tar.gz", killed / "inner", killed})
        fs::last_write_time(path, now - 2h);
    // A download still running: its folder is old, the file it writes is not.
    const fs::path running = dir / (own + "58-bbbbbb");
    fs::create_directory(running);
    test::writeFile(running / "paket.tar.gz", "growing");
    // Set after the file was created, so the folder looks old and only the fresh file inside can
    // save it.
    fs::last_write_time(running, now - 2h);
    // A fresh folder of ours, and an old folder that is not ours.
    fs::create_directory(dir / (own + "59-cccccc"));
    fs::create_directory(dir / "someone-else");
    fs::last_write_time(dir / "someone-else", now - 48h);

    // The killed folder counts as one, however much it holds.
    EXPECT_EQ(sweepStaleFiles(dir.path(), now), 1u);

    EXPECT_FALSE(fs::exists(killed));
    EXPECT_EQ(test::readFile(running / "paket.tar.gz"), "growing");
    EXPECT_TRUE(fs::is_directory(dir / (own + "59-cccccc")));
    EXPECT_TRUE(fs::is_directory(dir / "someone-else"));
}

TEST(TempSweepTest, MissingFolderIsNothingToDo) {
    test::TempDir dir;
    EXPECT_EQ(sweepStaleFiles(dir / "absent", fs::file_time_type::clock::now()), 0u);
}

// The id of a process that has just ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (child == 0) ::_exit(0);
    // An ended child keeps its id until it is waited for, and would still look like an existing
    // process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(TempSweepTest, RemovesTheFoldersOfInstancesThatNoLongerRun) {
    test::TempDir dir;
    // The parent stands for another running instance: its folder must stay although it is not this
    // process's own.
    const std::string dead = "run-" + std::to_string(endedProcess());
    const std::string self = "run-" + std::to_string(::getpid());
    const std::string parent = "run-" + std::to_string(::getppid());
    for (const std::string& name : {dead, self, parent}) {
        fs::create_directories(dir / name / "guide-parts");
        test::writeFile(dir / name / "sy_dl_1", "body");
    }
    // Not instance folders, whatever their age or name.
    test::writeFile(dir / "run-7x", "");
    fs::create_directory(dir / "run-");
    fs::create_directory(dir / "other");

    // The dead folder goes with everything in it and counts once.
    EXPECT_EQ(removeDeadRunFolders(dir.path()), 1u);
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_TRUE(fs::exists(dir / self / "sy_dl_1"));
    EXPECT_TRUE(fs::exists(dir / parent / "sy_dl_1"));
    EXPECT_TRUE(fs::exists(dir / "run-7x"));
    EXPECT_TRUE(fs::exists(dir / "run-"));
    EXPECT_TRUE(fs::exists(dir / "other"));
}

} // namespace
} // namespace ondrel::paths
