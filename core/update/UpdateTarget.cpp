/*
 * Works out the paths of an update: which folder to replace, and the sibling names for the staged
 * and the old copy. It only looks at the file system and changes nothing there. Targets pass
 * through plain first, because the sibling names are built from the last path component.
 */
#include "core/update/UpdateTarget.h"

#include "core/update/UpdatePackage.h"

#include <string>
#include <unistd.h>

namespace ondrel::UpdateTarget {
namespace {

namespace fs = std::filesystem;

// Without a trailing separator, so that the name and the folder above are the real ones.
fs::path plain(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // "/opt/app/" has an empty file name, and its parent path is "/opt/app". The root "/" is its
    // own parent and stays as it is.
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

} // namespace

fs::path installTarget(const std::optional<fs::path>& selfTestTarget, const fs::path& running) {
    if (selfTestTarget) return plain(*selfTestTarget);
    const fs::path folder = running.parent_path();
    std::error_code error;
    // An empty path would make the manifest lookup relative to the working directory. The parent
    // needs write permission because replacing the folder by rename changes the parent's entries.
    if (!running.empty() && fs::is_regular_file(folder / UpdatePackage::kManifestName, error) &&
        ::access(folder.parent_path().c_str(), W_OK) == 0)
        return folder;
    return fs::path(kDefaultTarget);
}

fs::path stagedPath(const fs::path& target, int64_t versionCode) {
    // "/opt/ondrel-player/" with version code 42 gives "/opt/.ondrel-player.42".
    const fs::path normal = plain(target);
    // Appended piece by piece: GCC 12 misreads a chain of string additions here (-Wrestrict).
    std::string name = ".";
    name += normal.filename().string();
    name += '.';
    name += std::to_string(versionCode);
    return normal.parent_path() / name;
}

fs::path oldCopyPath(const fs::path& target, std::string_view version, int64_t seconds) {
    const fs::path normal = plain(target);
    return normal.parent_path() /
           (normal.filename().string() + ".old-" + std::string(version) + "-" + std::to_string(seconds));
}

fs::path programIn(const fs::path& folder) {
    return folder / UpdatePackage::kProgramName;
}

fs::path runningProgram() {
    std::error_code error;
    // The kernel's link follows renames: once the program's folder has been moved, this gives the
    // new location.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

} // namespace ondrel::UpdateTarget
