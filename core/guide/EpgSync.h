#pragma once

#include "core/guide/EpgSyncResult.h"
#include "core/records/Playlist.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ondrel {

class CatalogStore;
class Clock;
class EpgStore;
class Preferences;
namespace net {
class HttpClient;
}

// The import's own failures: "XMLTV truncated after <n> events", "XMLTV parse failed".
class GuideImportError : public std::runtime_error {
public:
    explicit GuideImportError(const std::string& description)
        : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// Keeps the guide of one playlist current: freshness, conditional download, inflation,
// streaming import in batches, removal of channels the feed dropped. Never throws; every
// outcome is a result. Blocking: run it on a worker thread.
class EpgSync {
public:
    // The XMLTV address of an Xtream playlist; the caller builds it with its Xtream client
    // from the playlist's url, username and password.
    using XtreamGuideUrl = std::function<std::string(const Playlist&)>;

    // A stored guide younger than this counts as fresh.
    static constexpr int64_t ttlMs = 21'600'000;
    static constexpr size_t batchSize = 5'000;
    static constexpr const char* userAgent = "OndrelPlayer/2.0";
    // The setting that bounds an inflated gzip guide, in megabytes (default 2048).
    static constexpr const char* maxInflatedKey = "epg_inflate_cap_mb";

    // Without an HTTP client it makes its own (each call independent: no cache, no cookies).
    EpgSync(CatalogStore& catalog, EpgStore& epg, XtreamGuideUrl xtreamGuideUrl, const Clock& clock,
            std::shared_ptr<const net::HttpClient> http = nullptr);

    // The bound of an inflated guide as the user's settings give it; past it the run fails
    // with "inflated guide too large" and leaves no file.
    static uint64_t maxInflatedBytes(const Preferences& preferences);
    void setMaxInflatedBytes(uint64_t bytes) { maxInflatedBytes_ = bytes; }

    static std::optional<std::string> xmltvUrl(const Playlist& playlist,
                                               std::optional<std::string_view> m3uEpgUrl,
                                               const XtreamGuideUrl& xtreamGuideUrl);

    // The entry point: answers fresh while the stored guide is young, else runs sync.
    // nowMs stands in for the device clock in the freshness test.
    EpgSyncResult refreshIfStale(const Playlist& playlist, std::optional<std::string> m3uEpgUrl, bool force,
                                 std::optional<int64_t> nowMs = std::nullopt);
    // Fetch and import without the freshness test.
    EpgSyncResult sync(const Playlist& playlist, std::optional<std::string> m3uEpgUrl, bool force);

    // Reads the document into the store; answers the programmes written. Throws the store's
    // error or GuideImportError.
    static int64_t importStream(std::istream& input, const std::unordered_set<std::string>& ids,
                                int64_t playlistId, EpgStore& epg);

private:
    EpgSyncResult syncLocked(const Playlist& playlist, const std::optional<std::string>& m3uEpgUrl,
                             bool force);

    CatalogStore& catalog_;
    EpgStore& epg_;
    XtreamGuideUrl xtreamGuideUrl_;
    const Clock& clock_;
    std::shared_ptr<const net::HttpClient> http_;
    uint64_t maxInflatedBytes_;
};

} // namespace ondrel
