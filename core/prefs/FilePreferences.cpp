#include "core/base/Paths.h"
#include "core/prefs/Preferences.h"
#include "core/trace/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {
namespace fs = std::filesystem;
namespace {

// Temporary files are "<name>.tmp.XXXXXX" beside the store, so rename stays on one file system.
std::string tempPrefix(const fs::path& file) {
    return file.filename().string() + ".tmp.";
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

void writeAll(int fd, const std::string& data, const fs::path& path) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Drops temporary files a crash left behind; they are never read.
void removeLeftovers(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = tempPrefix(file);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

std::map<std::string, Preferences::Value, std::less<>> readStore(const fs::path& file) {
    std::map<std::string, Preferences::Value, std::less<>> values;
    std::ifstream in(file, std::ios::binary);
    if (!in) return values;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) return values;
    for (const auto& [key, item] : doc.items()) {
        switch (item.type()) {
        case nlohmann::json::value_t::number_integer:
            values.emplace(key, item.get<int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned: {
            const auto u = item.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT64_MAX)) {
                values.emplace(key, static_cast<int64_t>(u));
            } else {
                values.emplace(key, static_cast<double>(u));
            }
            break;
        }
        case nlohmann::json::value_t::number_float:
            values.emplace(key, item.get<double>());
            break;
        case nlohmann::json::value_t::boolean:
            values.emplace(key, item.get<bool>());
            break;
        case nlohmann::json::value_t::string:
            values.emplace(key, item.get<std::string>());
            break;
        default:
            break; // nothing this store writes
        }
    }
    return values;
}

std::string serialize(const std::map<std::string, Preferences::Value, std::less<>>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values)
        std::visit([&, k = &key](const auto& v) { doc[*k] = v; }, value);
    // Texts that are not valid UTF-8 are written with U+FFFD rather than failing the write.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace

FilePreferences::FilePreferences(fs::path file, Writes writes)
    : file_(std::move(file)) {
    const fs::path folder = file_.parent_path();
    if (!folder.empty() && !fs::exists(folder)) paths::ensurePrivateFolder(folder);
    removeLeftovers(file_);
    // An older file may have been left readable by others.
    ::chmod(file_.c_str(), 0600);
    values_ = readStore(file_);
    if (writes == Writes::inBackground)
        writer_ = std::make_unique<BackgroundWriter>([this] { writeLatest(); });
}

fs::path FilePreferences::defaultFile() {
    return paths::configFolder() / "preferences.json";
}

FilePreferences::~FilePreferences() {
    writer_.reset();
}

void FilePreferences::sync() {
    const std::lock_guard file(fileLock_);
    const std::lock_guard lock(mutex_);
    write(values_, Durable::now);
}

void FilePreferences::writeLatest() {
    const std::lock_guard file(fileLock_);
    std::map<std::string, Value, std::less<>> values;
    {
        const std::lock_guard lock(mutex_);
        values = values_;
    }
    try {
        // Already off the changing thread: this thread may wait for the disk itself.
        write(values, Durable::now);
    } catch (const std::exception& error) {
        trace::log(std::string("AYAR hata=") + error.what());
    }
}

void FilePreferences::persist(const std::map<std::string, Value, std::less<>>& values) {
    if (writer_) {
        // Called with the values' lock held: the writer copies them once it may.
        writer_->poke();
        return;
    }
    try {
        // A change is often made on the main thread: it waits for no disk.
        write(values, Durable::soon);
    } catch (const std::exception& error) {
        // The change stays in memory; the next change or sync() writes the whole store again.
        trace::log(std::string("AYAR hata=") + error.what());
    }
}

void FilePreferences::write(const std::map<std::string, Value, std::less<>>& values, Durable durable) const {
    const std::string data = serialize(values);
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    std::string temp = (folder / (tempPrefix(file_) + "XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // created 0600
    if (fd < 0) fail("cannot create", temp, errno);
    try {
        if (::fchmod(fd, 0600) != 0) fail("cannot protect", temp, errno);
        writeAll(fd, data, temp);
        if (durable == Durable::now && ::fsync(fd) != 0) fail("cannot sync", temp, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail("cannot replace", file_, error);
    }
    if (durable == Durable::soon) {
        // Readers see the new file at once; the disk gets it, and the rename, from the syncer.
        // Replacing a file by a rename makes the file systems write its data before the rename.
        syncer_->post(fd, folder);
        return;
    }
    if (::close(fd) != 0) fail("cannot close", file_, errno);
    // The rename itself is durable only once the folder is synced.
    syncFolder(folder);
}

} // namespace ondrel
