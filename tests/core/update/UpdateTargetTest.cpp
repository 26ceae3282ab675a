/*
 * Checks where an update is installed and how the paths around that place are formed. An explicit
 * target wins, then the running program's own folder if it holds ondrel-update.json, and otherwise
 * /opt/ondrel-player.
 */
#include "core/update/UpdateTarget.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

TEST(UpdateTargetTest, InstallTarget) {
    test::TempDir temp;
    const fs::path installed = temp / "ondrel-player";
    fs::create_directories(installed);
    test::writeFile(installed / "ondrel-update.json", "{}");
    // A build tree has no ondrel-update.json, so a program started there must not choose its own
    // folder as the target.
    const fs::path buildTree = temp / "build" / "app";
    fs::create_directories(buildTree);

    EXPECT_EQ(UpdateTarget::installTarget(fs::path("/tmp/target/"), installed / "ondrel-player"),
              "/tmp/target");
    EXPECT_EQ(UpdateTarget::installTarget(std::nullopt, installed / "ondrel-player"), installed);
    EXPECT_EQ(UpdateTarget::installTarget(std::nullopt, buildTree / "ondrel-player"), "/opt/ondrel-player");
    EXPECT_EQ(UpdateTarget::installTarget(std::nullopt, "/usr/bin/ondrel-player"), "/opt/ondrel-player");
    EXPECT_EQ(UpdateTarget::installTarget(std::nullopt, ""), "/opt/ondrel-player");
}

// Both names lie in the target's parent folder. A trailing slash must be dropped first, because
// the path's file name would otherwise be empty.
TEST(UpdateTargetTest, StagedAndOldCopyBesideTheTarget) {
    EXPECT_EQ(UpdateTarget::stagedPath("/opt/ondrel-player", 57), "/opt/.ondrel-player.57");
    EXPECT_EQ(UpdateTarget::stagedPath("/opt/ondrel-player/", 57), "/opt/.ondrel-player.57");
    EXPECT_EQ(UpdateTarget::oldCopyPath("/home/u/apps/Ondrel", "2.0", 1767225600),
              "/home/u/apps/Ondrel.old-2.0-1767225600");
    EXPECT_EQ(UpdateTarget::programIn("/opt/ondrel-player"), "/opt/ondrel-player/ondrel-player");
}

TEST(UpdateTargetTest, RunningProgramIsThisTest) {
    // Tied to the name of the test binary, so renaming that breaks this check.
    EXPECT_EQ(UpdateTarget::runningProgram().filename(), "test_update");
}

} // namespace
} // namespace ondrel
