// Update packages: the gzip-compressed tar reader and the survey that must refuse every
// unsafe entry. The survey never writes; a package it passes unpacks into a scratch folder,
// and nothing may appear outside it.
#include "FuzzCheck.h"
#include "core/update/TarReader.h"
#include "core/update/UpdatePackage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace ondrel;
namespace fs = std::filesystem;

namespace {

// Small bounds keep each input fast: a package inflates at most this far here.
constexpr uint64_t kMaxUnpacked = uint64_t{8} << 20;

// Every link inside the staged copy resolves inside it, or nowhere.
void checkLinksInside(const fs::path& folder) {
    const std::string top = fs::canonical(folder).string();
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_symlink()) continue;
        std::error_code error;
        const std::string resolved = fs::weakly_canonical(entry.path(), error).string();
        if (error) continue;
        FUZZ_CHECK(resolved == top || resolved.starts_with(top + "/"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    try {
        TarGzReader reader(archive, kMaxUnpacked);
        char buffer[4096];
        while (const auto entry = reader.next())
            while (reader.read(buffer, sizeof buffer) > 0) {
            }
    } catch (const TarError&) {
    }

    try {
        UpdatePackage::survey(archive, kMaxUnpacked);
    } catch (const UpdatePackage::PackageError&) {
        return 0;
    }
    static const fs::path scratch = fs::temp_directory_path() / ("fuzz-tar-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path staged = scratch / "staged";
    try {
        UpdatePackage::unpack(archive, staged, kMaxUnpacked);
        checkLinksInside(staged);
    } catch (const UpdatePackage::PackageError&) {
    } catch (const fs::filesystem_error&) {
    }
    // Only the staged folder may have been made.
    for (const auto& entry : fs::directory_iterator(scratch))
        FUZZ_CHECK(entry.path().filename() == "staged");
    fs::remove_all(scratch);
    return 0;
}
