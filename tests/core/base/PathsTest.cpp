/*
 * Checks where the program keeps its data, configuration and temporary files, and that these
 * folders are open to their owner only. Each test works in a folder of its own and points HOME,
 * the XDG variables or TMPDIR into it before calling the path functions, which read the
 * environment on each call. The temporary folder has two levels, one per user and one per process,
 * and both must be real folders.
 */
#include "core/base/Paths.h"

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel::paths {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const std::string& value) {
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void remember(const char* name) {
        const char* value = std::getenv(name);
        // The value is copied because a later setenv may invalidate the pointer from getenv.
        // nullopt records a variable that was not set, which differs from one set to empty text.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// lstat reports on a symbolic link itself and not on its target. The mask drops the file type and
// keeps the permission bits, so 0700 can be compared directly.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class PathsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    EnvGuard env;
};

TEST_F(PathsTest, HonoursXdgFoldersAndFallsBackToHome) {
    // nullopt unsets the variable, while empty text sets it to an empty value.
    struct Case {
        std::optional<std::string> data, config; // relative after "rel:" means a relative value
        fs::path expectedData, expectedConfig;
    };
    const fs::path home = dir / "home";
    // Only an absolute path is taken from the XDG variables. Unset, empty and relative values all
    // lead to the folders under HOME.
    const std::vector<Case> cases = {
        {(dir / "xdg/data").string(), (dir / "xdg/config").string(), dir / "xdg/data" / kBundleId,
         dir / "xdg/config" / kBundleId},
        {std::nullopt, std::nullopt, home / ".local/share" / kBundleId, home / ".config" / kBundleId},
        {"", "", home / ".local/share" / kBundleId, home / ".config" / kBundleId},
        {"relative/data", "relative/config", home / ".local/share" / kBundleId, home / ".config" / kBundleId},
    };
    env.set("HOME", home.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedData.string());
        c.data ? env.set("XDG_DATA_HOME", *c.data) : env.unset("XDG_DATA_HOME");
        c.config ? env.set("XDG_CONFIG_HOME", *c.config) : env.unset("XDG_CONFIG_HOME");
        EXPECT_EQ(dataFolder(), c.expectedData);
        EXPECT_EQ(configFolder(), c.expectedConfig);
        // Nothing here created these folders, so the calls above must have made them, with this
        // mode.
        EXPECT_EQ(modeOf(c.expectedData), 0700u);
        EXPECT_EQ(modeOf(c.expectedConfig), 0700u);
    }
}

TEST_F(PathsTest, EnsurePrivateFolderTightensAnExistingFolder) {
    const fs::path folder = dir / "open";
    fs::create_directory(folder);
    // Set explicitly, since the mode of a newly created folder depends on the umask.
    chmod(folder.c_str(), 0755);
    ensurePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    // Missing parents are created too.
    ensurePrivateFolder(dir / "a/b/c");
    EXPECT_EQ(modeOf(dir / "a/b/c"), 0700u);
}

TEST_F(PathsTest, TempFolderIsPrivateUnderTheSystemTemp) {
    env.set("TMPDIR", dir.path().string());
    const fs::path folder = tempFolder();
    const fs::path shared = dir / (std::string(kBundleId) + "-" + std::to_string(getuid()));
    EXPECT_EQ(sharedTempFolder(), shared);
    // One folder per running instance, so no instance empties another's.
    EXPECT_EQ(folder, shared / ("run-" + std::to_string(getpid())));
    EXPECT_EQ(modeOf(shared), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    // Each level is opened up in turn, and the next tempFolder() call must close it again although
    // the folder already exists.
    for (const fs::path& opened : {shared, folder}) {
        chmod(opened.c_str(), 0777);
        EXPECT_EQ(tempFolder(), folder);
        EXPECT_EQ(modeOf(opened), 0700u);
    }
}

TEST_F(PathsTest, TempFolderRefusesSomethingPlantedInItsPlace) {
    env.set("TMPDIR", dir.path().string());
    const fs::path name = dir / (std::string(kBundleId) + "-" + std::to_string(getuid()));
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);

    // The link leads to a real folder, so a check that follows links would accept it.
    fs::create_directory_symlink(elsewhere, name);
    EXPECT_THROW(tempFolder(), fs::filesystem_error);
    // Removes the link only and leaves its target, which is needed again below.
    fs::remove(name);

    // A plain file in the folder's place is refused as well.
    test::writeFile(name, "");
    EXPECT_THROW(tempFolder(), fs::filesystem_error);
    fs::remove(name);

    // The same for the instance's own folder inside the shared one.
    fs::create_directory(name);
    // The shared folder is a real one now, so only the inner link can cause the exception.
    fs::create_directory_symlink(elsewhere, name / ("run-" + std::to_string(getpid())));
    EXPECT_THROW(tempFolder(), fs::filesystem_error);
}

} // namespace
} // namespace ondrel::paths
