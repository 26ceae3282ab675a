#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// An update package: a gzip-compressed tar archive of the program's folder, with the
// manifest "ondrel-update.json" and the program "ondrel-player" at its top.
namespace ondrel::UpdatePackage {

inline constexpr std::string_view kManifestName = "ondrel-update.json";
inline constexpr std::string_view kProgramName = "ondrel-player";
inline constexpr uint64_t kMaxManifestBytes = 64 * 1024;
// Inflated, the whole archive: far beyond the program, far below a full disk.
inline constexpr uint64_t kMaxUnpackedBytes = uint64_t{4} << 30;

// An archive that is broken, or holds an entry that is not safe to unpack.
class PackageError : public std::runtime_error {
public:
    explicit PackageError(const std::string& text)
        : std::runtime_error(text) {}
};

struct Manifest {
    std::string id;
    int64_t versionCode = 0;

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

// The manifest's JSON: an object with the text "id" and the integer "versionCode".
std::optional<Manifest> decodeManifest(std::string_view json);

struct Survey {
    std::optional<Manifest> manifest;
    // "ondrel-player" is a plain file its owner may run.
    bool hasProgram = false;
};

// The entry's path inside the package: "./" and trailing slashes dropped; absent for an
// absolute path, a ".." or an empty component (after dropping), or a NUL. The top folder
// itself is "".
std::optional<std::string> entryPath(std::string_view raw);

// Whether a symbolic link at `path` pointing to `target` stays inside the package folder:
// relative, and never above the top when read component by component. Within an archive
// each link is resolved through the links before it as well (PackageLinks).
bool linkStaysInside(std::string_view path, std::string_view target);

// Reads the whole archive once without writing anything: every entry must be safe (plain
// files, folders, links that stay inside even when followed through earlier links and that
// no later link redirects, hard links to earlier files, nothing written through a link, no
// path twice). Throws PackageError.
Survey survey(std::string_view archive, uint64_t maxUnpacked = kMaxUnpackedBytes);

// Unpacks a surveyed archive into `folder`, which must not exist; its parent must. Owner
// permissions are kept with the group and others' write bits and the set-id bits dropped.
// Throws PackageError for the archive, std::filesystem::filesystem_error for the disk.
void unpack(std::string_view archive, const std::filesystem::path& folder,
            uint64_t maxUnpacked = kMaxUnpackedBytes);

} // namespace ondrel::UpdatePackage
