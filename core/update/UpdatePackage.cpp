/*
 * Checks and unpacks an update archive in two independent passes over the same bytes. survey()
 * only reads, looking for the manifest and the program; unpack() writes the entries to disk. Both
 * send each entry through checkEntry() before using it, with a Seen that grows in archive order,
 * so an entry is judged by those before it. Trouble with the archive surfaces as PackageError,
 * while a failing disk call gives a filesystem_error.
 */
#include "core/update/UpdatePackage.h"

#include "core/update/PackageLinks.h"
#include "core/update/TarReader.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ondrel::UpdatePackage {
namespace {

namespace fs = std::filesystem;

// Empty parts are kept so that entryPath() can refuse them: "a//b" gives "a", "" and "b". The
// parts are views into path and must not outlive it.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return parts;
}

[[noreturn]] void refuse(const std::string& why, std::string_view path) {
    throw PackageError(why + ": " + std::string(path));
}

// Reads errno, so it has to be called right after the failing system call.
[[noreturn]] void diskError(const std::string& what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// What the survey has seen at each path, and the links among it.
struct Seen {
    std::map<std::string, TarEntry::Type, std::less<>> types;
    PackageLinks links;
};

std::string parentOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Checks one entry against the ones before it; answers its path inside the package, "" for
// the top folder.
std::string checkEntry(const TarEntry& entry, Seen& seen) {
    const std::optional<std::string> path = entryPath(entry.path);
    if (!path) refuse("unsafe path", entry.path);
    // The top folder is not recorded in seen, so an archive may name it more than once.
    if (path->empty()) {
        if (entry.type != TarEntry::Type::directory) refuse("top is not a folder", entry.path);
        return *path;
    }
    // Nothing may be written through a link or below a file; folders an archive leaves out
    // count as folders from here on.
    for (size_t slash = path->find('/'); slash != std::string::npos; slash = path->find('/', slash + 1)) {
        // For "a/b/c" this visits "a" and then "a/b". emplace() leaves an existing record alone,
        // so one call both adds a missing folder and finds an earlier link or file in its place.
        const auto [above, added] = seen.types.emplace(path->substr(0, slash), TarEntry::Type::directory);
        if (!added && above->second != TarEntry::Type::directory) refuse("path through a non-folder", *path);
    }
    if (const auto earlier = seen.types.find(*path); earlier != seen.types.end()) {
        // A folder may be listed again, or after its contents. Other repeats are refused,
        // including a file "a" after "a/b" has made "a" a folder.
        if (earlier->second == TarEntry::Type::directory && entry.type == TarEntry::Type::directory)
            return *path;
        refuse("path twice", *path);
    }
    switch (entry.type) {
    case TarEntry::Type::file:
    case TarEntry::Type::directory:
        break;
    case TarEntry::Type::symlink:
        // Resolved through the links before it, as the staged copy will be.
        if (!seen.links.admits(*path, entry.linkTarget)) refuse("link leaves the folder", *path);
        seen.links.add(*path, entry.linkTarget);
        break;
    case TarEntry::Type::hardlink: {
        const std::optional<std::string> target = entryPath(entry.linkTarget);
        const auto found = target ? seen.types.find(*target) : seen.types.end();
        // The target must be recorded as a plain file, so a symlink or another hard link does not
        // qualify. unpack() relies on this test when it dereferences entryPath() of the same
        // target.
        if (found == seen.types.end() || found->second != TarEntry::Type::file)
            refuse("hard link to no earlier file", *path);
        break;
    }
    case TarEntry::Type::other:
        refuse("special file", *path);
    }
    seen.types.emplace(*path, entry.type);
    return *path;
}

mode_t fileMode(uint32_t mode) {
    // Drops set-id and sticky bits and write access for group and others, and keeps the owner able
    // to read and write: 04777 becomes 0755, and 0444 becomes 0644.
    return static_cast<mode_t>((mode & 0755) | 0600);
}

mode_t folderMode(uint32_t mode) {
    // The owner keeps full access, so the folder can still be entered and cleared later: 0555
    // becomes 0755.
    return static_cast<mode_t>((mode & 0755) | 0700);
}

// A newly created file that owns its descriptor. O_EXCL makes an existing name, even a dangling
// link, an error, so data never lands in something already there. The destructor closes what an
// exception left open.
class File {
public:
    File(const fs::path& path, mode_t mode)
        : path_(path)
        , fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)) {
        if (fd_ < 0) diskError("cannot create file", path);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void write(const char* data, size_t size) {
        // write() may take only part of the data, so the loop goes on from where it stopped. An
        // interrupted call is repeated, and a result of 0 counts as an error, which keeps the loop
        // from spinning.
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) diskError("cannot write file", path_);
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    void close() {
        const int fd = fd_;
        // Cleared before closing, so that the destructor does not close the same number again when
        // this throws. The result is checked because some write errors show up only at close.
        fd_ = -1;
        if (::close(fd) != 0) diskError("cannot write file", path_);
    }

private:
    fs::path path_;
    int fd_;
};

void makeFolder(const fs::path& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0) return;
    // symlink_status() does not follow links, so a link to a folder is not accepted as the folder.
    // A folder already there keeps its mode.
    if (errno == EEXIST && fs::is_directory(fs::symlink_status(path))) return;
    diskError("cannot create folder", path);
}

} // namespace

std::optional<Manifest> decodeManifest(std::string_view json) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    const auto id = root.find("id");
    const auto code = root.find("versionCode");
    if (id == root.end() || code == root.end() || !id->is_string()) return std::nullopt;
    // Only the unsigned form can exceed the signed range, so only it is compared with the maximum.
    if (!code->is_number_integer() || (code->is_number_unsigned() && code->get<uint64_t>() > INT64_MAX))
        return std::nullopt;
    return Manifest{id->get<std::string>(), code->get<int64_t>()};
}

std::optional<std::string> entryPath(std::string_view raw) {
    // A NUL would cut the path short at c_str(), and the file created would not be the one
    // checked.
    if (raw.empty() || raw.front() == '/' || raw.find('\0') != std::string_view::npos) return std::nullopt;
    while (raw.starts_with("./"))
        raw.remove_prefix(2);
    while (!raw.empty() && raw.back() == '/')
        raw.remove_suffix(1);
    // "./" and "." both mean the top folder. "./a/b/" has become "a/b" by now, while ".//a" has
    // become "/a" and fails below on its empty first part.
    if (raw.empty() || raw == ".") return std::string();
    for (std::string_view part : components(raw))
        if (part.empty() || part == "." || part == "..") return std::nullopt;
    return std::string(raw);
}

bool linkStaysInside(std::string_view path, std::string_view target) {
    // An empty PackageLinks judges the target as if no link came before it.
    return PackageLinks().admits(path, target);
}

Survey survey(std::string_view archive, uint64_t maxUnpacked) {
    Survey result;
    Seen seen;
    try {
        TarGzReader reader(archive, maxUnpacked);
        while (const std::optional<TarEntry> entry = reader.next()) {
            const std::string path = checkEntry(*entry, seen);
            if (path == kManifestName && entry->type == TarEntry::Type::file) {
                // Tested on the header's size, before any of the manifest's data is read.
                if (entry->size > kMaxManifestBytes) refuse("manifest too large", path);
                result.manifest = decodeManifest(reader.readAll(kMaxManifestBytes));
            }
            if (path == kProgramName && entry->type == TarEntry::Type::file)
                result.hasProgram = (entry->mode & 0100) != 0;
        }
    } catch (const TarError& error) {
        throw PackageError(error.what());
    }
    return result;
}

void unpack(std::string_view archive, const fs::path& folder, uint64_t maxUnpacked) {
    // Starts empty, so the checks are made afresh here and do not depend on an earlier survey().
    Seen seen;
    if (::mkdir(folder.c_str(), 0700) != 0) diskError("cannot create folder", folder);
    // Folders are made owner-writable while they fill and get their own modes at the end.
    std::vector<std::pair<fs::path, mode_t>> folderModes{{folder, 0755}};
    try {
        TarGzReader reader(archive, maxUnpacked);
        // Files are copied in pieces of at most 64 KiB, so their size does not matter for memory.
        std::vector<char> buffer(1 << 16);
        while (const std::optional<TarEntry> entry = reader.next()) {
            const std::string path = checkEntry(*entry, seen);
            if (path.empty()) {
                // The first element is the unpack folder itself, and a top entry replaces its
                // default 0755.
                folderModes.front().second = folderMode(entry->mode);
                continue;
            }
            const fs::path target = folder / path;
            // Folders an archive leaves out are made as they are needed.
            fs::path above = folder;
            // For "a/b/c" this makes "a" and then "a/b"; for a path without a slash the loop has
            // nothing to do.
            for (const fs::path& part : fs::path(parentOf(path))) {
                above /= part;
                makeFolder(above, 0755);
            }
            switch (entry->type) {
            case TarEntry::Type::directory:
                makeFolder(target, 0700);
                folderModes.emplace_back(target, folderMode(entry->mode));
                break;
            case TarEntry::Type::file: {
                // The file stays private while it fills. Its final mode is set by chmod(), which
                // the umask does not trim as it would the mode given to open().
                File file(target, 0600);
                for (size_t got; (got = reader.read(buffer.data(), buffer.size())) > 0;)
                    file.write(buffer.data(), got);
                file.close();
                if (::chmod(target.c_str(), fileMode(entry->mode)) != 0) diskError("cannot set mode", target);
                break;
            }
            case TarEntry::Type::symlink:
                fs::create_symlink(entry->linkTarget, target);
                break;
            case TarEntry::Type::hardlink:
                fs::create_hard_link(folder / *entryPath(entry->linkTarget), target);
                break;
            case TarEntry::Type::other:
                break;
            }
        }
    } catch (const TarError& error) {
        throw PackageError(error.what());
    }
    // Reached only when the whole archive has been unpacked; after an exception the folders keep
    // the modes they were filled with, and removing the partial copy is left to the caller.
    for (auto it = folderModes.rbegin(); it != folderModes.rend(); ++it)
        if (::chmod(it->first.c_str(), it->second) != 0) diskError("cannot set mode", it->first);
}

} // namespace ondrel::UpdatePackage
