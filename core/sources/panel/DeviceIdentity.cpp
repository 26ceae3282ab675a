/*
 * Keeps the installation's seed in a file and turns it into the device's identity. load() builds
 * the file store and lets DeviceSeed read or create the seed, then hash it with the program's
 * prefix.
 */
#include "core/sources/panel/DeviceIdentity.h"

#include "core/sources/panel/DeviceSeed.h"
#include "core/text/Utf.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace {

// One write may take only part of the data, so the loop goes on from `done`; a call interrupted by
// a signal is repeated.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> FileSeedStore::read() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::string seed = text.str();
    if (!text::isValidUtf8(seed)) return std::nullopt;
    return seed;
}

void FileSeedStore::write(const std::string& seed) {
    // A temporary file beside the target, renamed over it, so a crash never leaves half a seed.
    const std::filesystem::path temp = file_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // The mode given to open() counts only for a new file, so a leftover temporary file gets it
    // here. The sync comes before the rename, so the final name is not given to data still
    // unwritten.
    const bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, seed) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return;
    }
    ::chmod(file_.c_str(), 0600);
}

DeviceIdentity DeviceIdentity::load(const std::filesystem::path& dataFolder) {
    FileSeedStore store(dataFolder / FileSeedStore::kFileName);
    return DeviceSeed::identity(DeviceSeed::resolve(store), kAppPrefix);
}

} // namespace ondrel
