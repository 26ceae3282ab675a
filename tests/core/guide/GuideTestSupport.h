#pragma once

#include "core/base/Paths.h"
#include "core/guide/EpgStore.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel::test {

// Points the system temporary folder (and so the program's private one) at a fresh folder
// for the life of a test, so leftovers can be counted.
class PrivateTemp {
public:
    PrivateTemp() {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~PrivateTemp() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    // Every file left in the program's private temporary folder.
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(paths::tempFolder())) {
            if (entry.is_regular_file()) found.push_back(entry.path());
        }
        return found;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::optional<std::string> old_;
};

// One gzip member around the raw DEFLATE form of `data`.
struct GzipMember {
    explicit GzipMember(std::string bytes)
        : data(std::move(bytes)) {}
    GzipMember& withExtra(std::string v) { return extra = std::move(v), *this; }
    GzipMember& withName(std::string v) { return name = std::move(v), *this; }
    GzipMember& withComment(std::string v) { return comment = std::move(v), *this; }
    GzipMember& withHeaderCrc() { return headerCrc = true, *this; }

    std::string data;
    std::optional<std::string> extra;
    std::optional<std::string> name;
    std::optional<std::string> comment;
    bool headerCrc = false;
};
std::string gzipBytes(const GzipMember& member);
std::string rawDeflate(const std::string& data);

// The running programmes as one statement over the whole id list answers them: every running
// row of the ids in start order, a later row replacing an earlier one.
RunningEvents scanNowEvents(EpgStore& store, const std::vector<std::string>& ids, int64_t now);

// Starts a guide server with the given routes in a process of its own and answers its port
// (0 when it did not start). This process keeps no thread of the server while it forks the
// imports: a child forked beside a busy thread may inherit a lock it holds.
uint16_t serveInOwnProcess(std::unique_ptr<ForkedChild>& process,
                           const std::function<void(HttpTestServer&)>& routes);

} // namespace ondrel::test
