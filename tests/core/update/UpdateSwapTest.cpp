/*
 * Runs swapInto on real folders and tells the copies apart by a marker file in each. The function
 * moves the target aside to the old name and the staged copy into its place, and returns an error
 * text only on failure.
 */
#include "core/update/UpdateSwap.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

// The paths are built from temp, and members are initialised in the order they are declared, so
// temp has to stay first.
struct Folders {
    test::TempDir temp;
    fs::path staged = temp / ".app.57";
    fs::path target = temp / "app";
    fs::path old = temp / "app.old-2.0-100";

    void make(const fs::path& folder, const std::string& marker) {
        fs::create_directory(folder);
        test::writeFile(folder / "marker", marker);
    }
    std::string markerOf(const fs::path& folder) { return test::readFile(folder / "marker"); }
};

TEST(UpdateSwapTest, NewCopyInPlaceOldCopyBeside) {
    Folders f;
    f.make(f.staged, "new");
    f.make(f.target, "old");
    EXPECT_EQ(swapInto(f.staged, f.target, f.old), std::nullopt);
    EXPECT_EQ(f.markerOf(f.target), "new");
    EXPECT_EQ(f.markerOf(f.old), "old");
    EXPECT_FALSE(fs::exists(f.staged));
}

TEST(UpdateSwapTest, FirstInstallOnlyMovesTheNewCopy) {
    Folders f;
    f.make(f.staged, "new");
    EXPECT_EQ(swapInto(f.staged, f.target, f.old), std::nullopt);
    EXPECT_EQ(f.markerOf(f.target), "new");
    EXPECT_FALSE(fs::exists(f.old));
}

// The staged folder is never created, so the second move fails after the target has already been
// moved aside, which forces the way back.
TEST(UpdateSwapTest, FailedMoveIntoPlacePutsTheOldCopyBack) {
    Folders f;
    f.make(f.target, "old");
    const auto error = swapInto(f.staged, f.target, f.old);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("into place"), std::string::npos);
    EXPECT_EQ(f.markerOf(f.target), "old");
    EXPECT_FALSE(fs::exists(f.old));
}

// The old name is taken, so the swap has to stop with all three folders unchanged.
TEST(UpdateSwapTest, AnExistingOldCopyNameIsNeverReplaced) {
    Folders f;
    f.make(f.staged, "new");
    f.make(f.target, "old");
    f.make(f.old, "older");
    EXPECT_TRUE(swapInto(f.staged, f.target, f.old));
    EXPECT_EQ(f.markerOf(f.target), "old");
    EXPECT_EQ(f.markerOf(f.old), "older");
    EXPECT_EQ(f.markerOf(f.staged), "new");
}

} // namespace
} // namespace ondrel
