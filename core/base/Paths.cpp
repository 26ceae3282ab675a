#include "core/base/Paths.h"

#include "core/base/Uuid.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ondrel::paths {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    throw fs::filesystem_error("no home folder", std::make_error_code(std::errc::no_such_file_or_directory));
}

// The XDG base folder: the variable when it holds an absolute path (relative ones are to be ignored).
fs::path xdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return homeFolder() / fallback;
}

// Makes the folder (mode 0700) unless it is there, and checks that it is a real folder of ours.
void ownFolder(const fs::path& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create folder", folder, errno);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) fail("cannot inspect folder", folder, errno);
    if (!S_ISDIR(info.st_mode)) fail("temporary folder is not a folder", folder, ENOTDIR);
    if (info.st_uid != getuid()) fail("temporary folder belongs to someone else", folder, EPERM);
    if ((info.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        fail("cannot protect folder", folder, errno);
}

} // namespace

void ensurePrivateFolder(const fs::path& folder) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path());
    // Created 0700 at once so it is never briefly open to others.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create folder", folder, errno);
    if (!fs::is_directory(folder)) fail("not a folder", folder, ENOTDIR);
    if (chmod(folder.c_str(), 0700) != 0) fail("cannot protect folder", folder, errno);
}

fs::path dataFolder() {
    fs::path folder = xdgFolder("XDG_DATA_HOME", ".local/share") / kBundleId;
    ensurePrivateFolder(folder);
    return folder;
}

fs::path configFolder() {
    fs::path folder = xdgFolder("XDG_CONFIG_HOME", ".config") / kBundleId;
    ensurePrivateFolder(folder);
    return folder;
}

fs::path cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache") / kBundleId;
}

fs::path sharedTempFolder() {
    // The shared temporary folder is writable by everyone: the name is predictable, so whatever
    // is found there must be a real folder of ours before anything goes into it.
    fs::path folder = fs::temp_directory_path() / (std::string(kBundleId) + "-" + std::to_string(getuid()));
    ownFolder(folder);
    return folder;
}

fs::path tempFolder() {
    // One per running instance: a cache clear in one never takes another's files.
    fs::path folder = sharedTempFolder() / (std::string(kRunFolderPrefix) + std::to_string(getpid()));
    ownFolder(folder);
    return folder;
}

std::filesystem::path uniqueTempPath(const std::string& prefix, const std::string& suffix) {
    return tempFolder() / (prefix + newUuid() + suffix);
}

} // namespace ondrel::paths
