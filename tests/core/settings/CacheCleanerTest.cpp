/*
 * Checks measuring, emptying and describing the cache folders on real files in a fresh folder.
 * Sizes are compared with the blocks the file system reports, not with the bytes written, so the
 * tests hold whatever the block size. Most tests pass their own folders; the last one redirects
 * the environment and uses the default ones. Clearing also reaches the caches in memory that have
 * registered themselves.
 */
#include "core/settings/CacheCleaner.h"

#include "core/base/Paths.h"
#include "core/base/ResponseCaches.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, size_t bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
}

int64_t allocated(const fs::path& file) {
    // lstat looks at the entry itself and does not follow a link.
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    // Linux counts st_blocks in units of 512 bytes, whatever the block size of the file system.
    return static_cast<int64_t>(info.st_blocks) * 512;
}

// Points the home, cache and system temporary folders into a fresh folder for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const fs::path& value)
        : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv gave.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was absent is removed again, which differs from setting it to an empty
        // text.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class CacheCleanerTest : public ::testing::Test {
protected:
    test::TempDir temp;
    fs::path tree = temp / "tree";
};

TEST(CacheCleanerFormatTest, KilobytesBelowAMebibyteElseMegabytesWithOneDecimal) {
    struct Case {
        int64_t bytes;
        const char* de;
        const char* en;
    };
    // Kilobytes are rounded: 511 / 1024 gives 0, 512 / 1024 is a half and gives 1. One byte below
    // a mebibyte therefore shows as 1024 KB, and the unit changes only at 1'048'576. There is no
    // larger unit, so ten gibibytes stay 10240 MB.
    const Case cases[] = {
        {0, "0 KB", "0 KB"},
        {511, "0 KB", "0 KB"},
        {512, "1 KB", "1 KB"},
        {104'857, "102 KB", "102 KB"},
        {1'048'575, "1024 KB", "1024 KB"},
        {1'048'576, "1,0 MB", "1.0 MB"},
        {1'572'864, "1,5 MB", "1.5 MB"},
        {int64_t{10} << 30, "10240,0 MB", "10240.0 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CacheCleaner::format(c.bytes, "de"), c.de) << c.bytes;
        EXPECT_EQ(CacheCleaner::format(c.bytes, "en"), c.en) << c.bytes;
        // Arabic is written with the decimal comma, as German is.
        EXPECT_EQ(CacheCleaner::format(c.bytes, "ar"), c.de) << c.bytes;
    }
}

TEST_F(CacheCleanerTest, SizeCountsAllocatedBlocksOfRegularFilesOnly) {
    writeFile(tree / "one", 1);
    writeFile(tree / ".hidden", 5'000);
    writeFile(tree / "a" / "b" / "nested", 70'000);
    writeFile(temp / "large", 3'000'000);
    // The target is far larger than the rest of the tree, so following the link would show in the
    // sum at once.
    fs::create_symlink(temp / "large", tree / "link");
    fs::create_directories(tree / "empty");
    const int64_t expected =
        allocated(tree / "one") + allocated(tree / ".hidden") + allocated(tree / "a/b/nested");
    EXPECT_GE(allocated(tree / "one"), 512) << "one byte takes a whole block";
    EXPECT_EQ(CacheCleaner::size({tree}), expected);
    // A missing folder adds nothing and raises no error.
    EXPECT_EQ(CacheCleaner::size({tree, temp / "missing"}), expected);
    EXPECT_FALSE(fs::exists(temp / "missing")) << "measuring creates nothing";
}

TEST_F(CacheCleanerTest, OnlyFoldersAndLinksCountNothing) {
    writeFile(temp / "large", 3'000'000);
    fs::create_directories(tree / "x" / "y");
    fs::create_symlink(temp / "large", tree / "x" / "link");
    EXPECT_EQ(CacheCleaner::size({tree}), 0);
}

TEST_F(CacheCleanerTest, ClearEmptiesTheFoldersButKeepsThemAndWhatIsHeld) {
    writeFile(tree / "body", 40'000);
    writeFile(tree / "parts" / "1.xml", 9'000);
    writeFile(tree / "download" / "loose", 12'000);
    writeFile(tree / "download" / "inner" / "loose", 12'000);
    writeFile(tree / "download" / "inner" / "package", 30'000);
    writeFile(temp / "beside", 100);
    const int64_t before = CacheCleaner::size({tree});
    // Measured before the clear, as the part of the total that must not be freed.
    const int64_t held = allocated(tree / "download" / "inner" / "package");

    // The running download keeps its file open.
    std::ofstream transfer(tree / "download" / "inner" / "package", std::ios::app);
    ASSERT_TRUE(transfer);
    const int64_t freed = CacheCleaner::clear({tree});

    // The result counts what really went: the whole tree less the file still open.
    EXPECT_EQ(freed, before - held);
    EXPECT_TRUE(fs::is_directory(tree));
    EXPECT_FALSE(fs::exists(tree / "body"));
    EXPECT_FALSE(fs::exists(tree / "parts"));
    EXPECT_FALSE(fs::exists(tree / "download" / "loose"));
    EXPECT_FALSE(fs::exists(tree / "download" / "inner" / "loose"));
    // The held file also keeps the two folders above it, while "parts", left with nothing inside,
    // goes.
    EXPECT_TRUE(fs::exists(tree / "download" / "inner" / "package"));
    EXPECT_TRUE(fs::exists(temp / "beside"));

    // Once it is let go, the next clear takes it.
    transfer.close();
    // The return value is now just this file, and the emptied folders on the way to it go as well.
    EXPECT_EQ(CacheCleaner::clear({tree}), held);
    EXPECT_TRUE(fs::is_empty(tree));
}

TEST_F(CacheCleanerTest, AnEmptyFolderFreesNothingAndAMissingOneIsNotCreated) {
    fs::create_directories(tree);
    EXPECT_EQ(CacheCleaner::clear({tree, temp / "missing"}), 0);
    EXPECT_EQ(CacheCleaner::format(CacheCleaner::size({tree}), "de"), "0 KB");
    EXPECT_FALSE(fs::exists(temp / "missing"));
}

TEST_F(CacheCleanerTest, AnEntryThatCannotGoStaysAndIsNotCountedAsFreed) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser removes everything";
    writeFile(tree / "locked" / "kept", 20'000);
    writeFile(tree / "free", 20'000);
    const int64_t kept = allocated(tree / "locked" / "kept");
    const int64_t free = allocated(tree / "free");
    // Without write permission a folder can be listed and entered, but nothing in it can be
    // removed.
    fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(CacheCleaner::clear({tree}), free);
    // The remaining file can still be measured, because reading and entering are allowed.
    EXPECT_EQ(CacheCleaner::size({tree}), kept);
    // Gives the write permission back so that the folder can be removed later.
    fs::permissions(tree / "locked", fs::perms::owner_all);
}

TEST_F(CacheCleanerTest, ClearEmptiesTheResponseCaches) {
    int cleared = 0;
    {
        // The registration lasts for this block only. The tree is never created in this test, so
        // the call does not depend on files being there.
        const ResponseCaches::Registration images([&] { ++cleared; });
        CacheCleaner::clear({tree});
        EXPECT_EQ(cleared, 1);
    }
    CacheCleaner::clear({tree});
    EXPECT_EQ(cleared, 1) << "a cache that went is not called";
}

// The variables are set before any folder is asked for, and the shared folder is created first
// because the private one lies inside it.
TEST_F(CacheCleanerTest, TheFoldersAreTheCachesAndThePrivateTemporaryOneNeverTheShared) {
    const ScopedEnv home("HOME", temp / "home");
    const ScopedEnv cache("XDG_CACHE_HOME", temp / "cache");
    const ScopedEnv system("TMPDIR", temp / "system");
    fs::create_directories(temp / "system");
    writeFile(temp / "system" / "sentinel", 10);

    const std::vector<fs::path> folders = CacheCleaner::dirs();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], temp / "cache" / "com.ondrel.player");
    EXPECT_EQ(folders[1], paths::tempFolder());
    // The instance's own folder, inside the user's folder in the shared one.
    EXPECT_EQ(folders[1].parent_path().parent_path(), temp / "system");
    EXPECT_FALSE(fs::exists(folders[0])) << "the caches folder is not made to be measured";

    writeFile(folders[0] / "images" / "a", 5'000);
    writeFile(folders[1] / "sy_dl_1", 5'000);
    // Without arguments, size and clear work on the same two folders that dirs names.
    EXPECT_GT(CacheCleaner::size(), 0);
    EXPECT_GT(CacheCleaner::clear(), 0);
    EXPECT_EQ(CacheCleaner::size(), 0);
    EXPECT_TRUE(fs::is_directory(folders[0]));
    EXPECT_TRUE(fs::is_directory(folders[1]));
    // The sentinel lies directly in the shared folder, so it would be lost if the clear reached
    // above the private one.
    EXPECT_TRUE(fs::exists(temp / "system" / "sentinel"));
}

} // namespace
} // namespace ondrel
