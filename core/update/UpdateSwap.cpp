/*
 * Exchanges a program folder for a staged one by renames alone, undoing the first rename when the
 * second fails. No file contents are copied, so the paths have to lie on one file system.
 */
#include "core/update/UpdateSwap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

// 0 or errno; never replaces an existing entry.
int renameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The flag makes the existence check and the rename one atomic step; an occupied destination
    // gives EEXIST.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

} // namespace

std::optional<std::string> swapInto(const std::filesystem::path& staged, const std::filesystem::path& target,
                                    const std::filesystem::path& oldCopy) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link at the target, even a dangling one, is
    // itself moved aside.
    const bool hadTarget = ::lstat(target.c_str(), &info) == 0;
    if (hadTarget) {
        if (const int error = renameNew(target, oldCopy))
            return "cannot move " + target.string() + " aside: " + std::strerror(error);
    }
    if (const int error = renameNew(staged, target)) {
        std::string text = "cannot move " + staged.string() + " into place: " + std::strerror(error);
        if (hadTarget) {
            // If the way back fails too, the text carries both reasons and the place of the old
            // copy.
            if (const int back = renameNew(oldCopy, target))
                text += "; the old copy stays at " + oldCopy.string() + ": " + std::strerror(back);
        }
        return text;
    }
    return std::nullopt;
}

} // namespace ondrel
