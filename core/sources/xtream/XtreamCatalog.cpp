/*
 * Downloads one section of an Xtream server: the stream array goes to a file, the category answer
 * to memory, and both are handed on as an XtreamRawCatalog that owns the file. rawCatalog sweeps
 * old body files, then has getToFile check the response, rename the download and fingerprint its
 * bytes. Until the catalog is built nothing owns the file, so failure paths remove it by hand;
 * afterwards close() does.
 */
#include "core/sources/xtream/XtreamCatalog.h"

#include "core/base/Paths.h"
#include "core/base/Uuid.h"
#include "core/net/Http.h"
#include "core/sources/http/HttpHelpers.h"
#include "core/sources/xtream/XtreamClient.h"

#include "core/json/JsonStream.h"
#include <algorithm>
#include <cstdio>
#include <system_error>
#include <zlib.h>

namespace ondrel {

namespace fs = std::filesystem;

void XtreamRawBody::forEachObject(const std::function<void(int64_t, const nlohmann::json&)>& fn) const {
    JsonStream::forEachObject(file, fn);
}

XtreamRawCatalog::XtreamRawCatalog(XtreamRawBody streams, std::string categories)
    : streams_(std::move(streams))
    , categories_(std::move(categories)) {}

XtreamRawCatalog::~XtreamRawCatalog() {
    close();
}

XtreamRawCatalog::XtreamRawCatalog(XtreamRawCatalog&& other) noexcept
    : streams_(std::move(other.streams_))
    , categories_(std::move(other.categories_)) {
    // A moved-from path need not be empty; if it kept its text, the other catalog's destructor
    // would remove the file this one now owns.
    other.streams_.file.clear();
}

XtreamRawCatalog& XtreamRawCatalog::operator=(XtreamRawCatalog&& other) noexcept {
    if (this != &other) {
        // Must come before the path is overwritten, or the old file would stay with nobody to
        // remove it. The self check above keeps a self-move from deleting its own file.
        close();
        streams_ = std::move(other.streams_);
        categories_ = std::move(other.categories_);
        other.streams_.file.clear();
    }
    return *this;
}

void XtreamRawCatalog::close() noexcept {
    // An empty path means already closed or moved from, so the destructor may follow an explicit
    // close().
    if (streams_.file.empty()) return;
    std::error_code ignored;
    fs::remove(streams_.file, ignored);
    streams_.file.clear();
}

namespace XtreamCatalog {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace

uint32_t crc32(uint32_t crc, const unsigned char* data, size_t size) {
    // zlib's CRC-32 is the same IEEE 802.3 one, computed several bytes a step.
    uLong c = crc;
    while (size > 0) {
        // zlib takes the length as a uInt, so a larger size goes in pieces of at most 1 GiB, each
        // continuing from the previous value.
        const uInt n = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        c = ::crc32(c, data, n);
        data += n;
        size -= n;
    }
    return static_cast<uint32_t>(c);
}

int32_t fingerprint(int64_t length, uint32_t crc) {
    // Unsigned arithmetic wraps where signed overflow would be undefined. Length 2 with CRC 10
    // gives 72; length 1 with CRC 0xFFFFFFFF wraps to 30.
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(length));
    return static_cast<int32_t>(low * 31u + crc);
}

std::pair<int64_t, uint32_t> lengthAndCrc(const fs::path& file) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    if (!f)
        throw fs::filesystem_error("cannot read body", file, std::error_code(errno, std::generic_category()));
    std::vector<unsigned char> buffer(65536);
    int64_t length = 0;
    uint32_t crc = 0;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f.get());
        // fread returns 0 both at the end and on an error, so ferror decides. An empty file gives
        // {0, 0}.
        if (n == 0) {
            if (std::ferror(f.get()))
                throw fs::filesystem_error("cannot read body", file,
                                           std::error_code(EIO, std::generic_category()));
            break;
        }
        length += static_cast<int64_t>(n);
        crc = crc32(crc, buffer.data(), n);
    }
    return {length, crc};
}

void cleanStale(const fs::path& folder) noexcept {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return;
    const auto now = fs::file_time_type::clock::now();
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return;
        const fs::path& path = it->path();
        // Searching from position 0 only makes this a prefix test.
        if (path.filename().string().rfind(kBodyPrefix, 0) != 0) continue;
        std::error_code timeError;
        const auto modified = fs::last_write_time(path, timeError);
        if (timeError) continue;
        // A younger file may belong to a download still in use; one exactly kStaleSec old stays
        // too.
        if (now - modified > std::chrono::seconds(kStaleSec)) removeQuietly(path);
    }
}

void cleanStale() noexcept {
    try {
        cleanStale(paths::tempFolder());
    } catch (...) {
        // No private temporary folder: nothing of ours to sweep.
    }
}

XtreamRawBody getToFile(XtreamClient& client, const std::string& url,
                        const std::shared_ptr<net::CancelToken>& cancel) {
    net::HttpRequest request = client.request(url);
    request.cancel = cancel;
    auto [downloaded, response] = syDownload(client.session(), std::move(request));
    try {
        client.checkResponse(response);
    } catch (...) {
        // The body is on disk before the response is judged, so a refused answer leaves a file to
        // remove.
        removeQuietly(downloaded);
        throw;
    }
    // Staying in the download's folder keeps the rename within one file system, and the prefix is
    // what lets cleanStale find the file later.
    const fs::path destination = downloaded.parent_path() / (std::string(kBodyPrefix) + newUuid() + ".json");
    removeQuietly(destination);
    std::error_code moveError;
    fs::rename(downloaded, destination, moveError);
    if (moveError) {
        removeQuietly(downloaded);
        throw fs::filesystem_error("cannot move body", downloaded, destination, moveError);
    }
    try {
        const auto [length, crc] = lengthAndCrc(destination);
        return XtreamRawBody{.file = destination, .fp = fingerprint(length, crc)};
    } catch (...) {
        // Nobody would ever read it: do not leave it for the sweep.
        removeQuietly(destination);
        throw;
    }
}

XtreamRawCatalog rawCatalog(XtreamClient& client, const std::string& streamsUrl,
                            const std::string& categoriesUrl,
                            const std::shared_ptr<net::CancelToken>& cancel) {
    cleanStale();
    XtreamRawBody body = getToFile(client, streamsUrl, cancel);
    std::string categories;
    try {
        net::HttpRequest request = client.request(categoriesUrl);
        request.cancel = cancel;
        auto [answer, response] = syData(client.session(), std::move(request));
        client.checkResponse(response);
        categories = std::move(answer);
    } catch (...) {
        // XtreamRawBody does not delete its file on destruction; only the catalog built below
        // does.
        removeQuietly(body.file);
        throw;
    }
    return XtreamRawCatalog(std::move(body), std::move(categories));
}

} // namespace XtreamCatalog

} // namespace ondrel
