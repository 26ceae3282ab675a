/*
 * Brings one playlist's guide up to date and reports the outcome as a result value. Both entry
 * points take the playlist's lock and hand over to syncLocked, which collects the wanted channel
 * ids, asks the server for the XMLTV document, unpacks it if needed and passes it to importStream,
 * where the parser's batches go through a BatchWriter into the store. The stored fetch state links
 * one run to the next: it is reset when the first batch arrives and filled in once the whole
 * import has succeeded.
 */
#include "core/guide/EpgSync.h"

#include "core/base/Clock.h"
#include "core/base/TempSweep.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/BatchWriter.h"
#include "core/guide/EpgStore.h"
#include "core/guide/GuideLeftovers.h"
#include "core/guide/Gzip.h"
#include "core/guide/XMLTVParser.h"
#include "core/net/Http.h"
#include "core/prefs/Preferences.h"
#include "core/text/Ascii.h"

#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace ondrel {

namespace {

// The run's temporary files go when the run ends, whatever its result.
class TempFiles {
public:
    TempFiles() = default;
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    // Runs on early returns and exceptions alike. The error_code overload keeps remove from
    // throwing out of the destructor, and a path where no file was created is passed over.
    ~TempFiles() {
        for (const auto& file : files_) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
    void add(const std::filesystem::path& file) { files_.push_back(file); }

private:
    std::vector<std::filesystem::path> files_;
};

} // namespace

EpgSync::EpgSync(CatalogStore& catalog, EpgStore& epg, XtreamGuideUrl xtreamGuideUrl, const Clock& clock,
                 std::shared_ptr<const net::HttpClient> http)
    : catalog_(catalog)
    , epg_(epg)
    , xtreamGuideUrl_(std::move(xtreamGuideUrl))
    , clock_(clock)
    , http_(http ? std::move(http) : std::make_shared<const net::HttpClient>())
    , maxInflatedBytes_(Gzip::defaultMaxInflatedBytes) {}

uint64_t EpgSync::maxInflatedBytes(const Preferences& preferences) {
    if (!preferences.contains(maxInflatedKey)) return Gzip::defaultMaxInflatedBytes;
    const int64_t megabytes = preferences.integer(maxInflatedKey);
    // Beyond this the byte count would overflow; nobody means it.
    if (megabytes <= 0 || megabytes > (int64_t{1} << 40)) return Gzip::defaultMaxInflatedBytes;
    // Megabytes to bytes: 2048 becomes 2,147,483,648, and the largest accepted setting, 2^40,
    // becomes 2^60, which still fits.
    return static_cast<uint64_t>(megabytes) << 20;
}

// For an XTREAM playlist the M3U address is ignored and a string always comes back, empty if no
// builder was given, so syncLocked goes on to its URL check. Other playlists give nullopt for a
// missing or blank address, which ends as "no XMLTV source".
std::optional<std::string> EpgSync::xmltvUrl(const Playlist& playlist,
                                             std::optional<std::string_view> m3uEpgUrl,
                                             const XtreamGuideUrl& xtreamGuideUrl) {
    if (playlist.type == "XTREAM") return xtreamGuideUrl ? xtreamGuideUrl(playlist) : std::string();
    if (!m3uEpgUrl) return std::nullopt;
    std::string_view trimmed = text::trimSpacesTabs(*m3uEpgUrl);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

EpgSyncResult EpgSync::refreshIfStale(const Playlist& playlist, std::optional<std::string> m3uEpgUrl,
                                      bool force, std::optional<int64_t> nowMs) {
    if (!playlist.id) return EpgSyncResult::skipped("no id");
    // A second run of the same playlist waits for the first and then usually finds it fresh.
    std::shared_ptr<std::mutex> gate = epg_.syncLock(*playlist.id);
    // gate is declared first, so the shared mutex stays alive until the guard has released it.
    std::lock_guard lock(*gate);
    if (!force) {
        const int64_t now = nowMs.value_or(clock_.wallMs());
        // Stays 0 without a stored state, so the guide's age is then the whole of now. With last
        // at 1,000,000 a non-empty store is fresh at 22,599,999 and stale at 22,600,000.
        int64_t last = 0;
        try {
            if (auto state = epg_.fetchState(*playlist.id)) last = state->lastUpdateMs;
        } catch (const std::exception&) {
            last = 0;
        }
        int64_t stored = 0;
        try {
            stored = epg_.count();
        } catch (const std::exception&) {
            stored = 0; // a failing count is not fresh
        }
        // A clock that went back also counts as fresh.
        if (stored > 0 && now - last < ttlMs) return EpgSyncResult::fresh();
    }
    // Not sync, which would lock this playlist's mutex again on the same thread.
    return syncLocked(playlist, m3uEpgUrl, force);
}

// Here force only decides whether the stored ETag and Last-Modified are sent; without it the run
// can still end as notModified.
EpgSyncResult EpgSync::sync(const Playlist& playlist, std::optional<std::string> m3uEpgUrl, bool force) {
    if (!playlist.id) return EpgSyncResult::skipped("no id");
    std::shared_ptr<std::mutex> gate = epg_.syncLock(*playlist.id);
    std::lock_guard lock(*gate);
    return syncLocked(playlist, m3uEpgUrl, force);
}

// The caller must hold the playlist's lock and have checked playlist.id, which is dereferenced
// here untested.
EpgSyncResult EpgSync::syncLocked(const Playlist& playlist, const std::optional<std::string>& m3uEpgUrl,
                                  bool force) {
    // Files of a run that was killed are never deleted by their owner; a guide's may be large,
    // so those of a dead import go now rather than after the hour of the general sweep.
    paths::sweepTempFolder();
    GuideLeftovers::removeDeadRuns();
    const int64_t playlistId = *playlist.id;
    std::set<std::string> idSet;
    try {
        idSet = catalog_.epgIds(playlistId);
    } catch (const std::exception& e) {
        return EpgSyncResult::failed(std::string("db: ") + e.what());
    }
    if (idSet.empty()) return EpgSyncResult::skipped("no tvg-id");
    // Moved over node by node: the ordered copy is not kept beside it through the import.
    std::unordered_set<std::string> ids;
    ids.reserve(idSet.size());
    // A set's strings are const in place; extracting the node makes the string movable. idSet is
    // empty afterwards.
    while (!idSet.empty())
        ids.insert(std::move(idSet.extract(idSet.begin()).value()));

    std::optional<std::string> address = xmltvUrl(playlist, m3uEpgUrl, xtreamGuideUrl_);
    if (!address) return EpgSyncResult::skipped("no XMLTV source");
    if (!net::isHttpUrl(*address)) return EpgSyncResult::skipped("bad url");

    std::optional<EpgFetchState> state;
    if (!force) {
        try {
            state = epg_.fetchState(playlistId);
        } catch (const std::exception&) {
            state.reset();
        }
    }

    net::HttpRequest request;
    request.url = *address;
    request.timeoutSec = 60;
    request.userAgent = userAgent;
    request.requireSuccess = false;
    if (state) {
        if (state->etag) request.headers.emplace_back("If-None-Match", *state->etag);
        if (state->lastModified) request.headers.emplace_back("If-Modified-Since", *state->lastModified);
    }

    // Lives outside the try block, so the input stream opened inside it is closed before the files
    // are removed.
    TempFiles temporary;
    net::HttpResponse response;
    try {
        const std::filesystem::path download =
            GuideLeftovers::newPath(GuideLeftovers::kDownloadPrefix, GuideLeftovers::kDownloadSuffix);
        // Registered before the download starts, so a partial file goes too when the download
        // throws.
        temporary.add(download);
        response = http_->download(request, download);
        if (response.status == 0) return EpgSyncResult::failed("no HTTP response");
        if (response.status == 304) {
            if (state) {
                // The copy keeps the validators and the event count and moves only the time, which
                // makes the guide fresh for another ttlMs.
                EpgFetchState updated = *state;
                updated.lastUpdateMs = clock_.wallMs();
                epg_.putFetchState(updated);
            }
            return EpgSyncResult::notModified();
        }
        if (response.status < 200 || response.status > 299) {
            return EpgSyncResult::failed("HTTP " + std::to_string(response.status));
        }
        const std::optional<std::string> etag = response.headers.get("ETag");
        const std::optional<std::string> lastModified = response.headers.get("Last-Modified");

        // The magic bytes decide, whatever the headers claim.
        std::optional<std::filesystem::path> inflated = Gzip::inflateIfNeeded(download, maxInflatedBytes_);
        if (inflated) temporary.add(*inflated);

        std::ifstream input(inflated.value_or(download), std::ios::binary);
        if (!input) return EpgSyncResult::failed("cannot open");
        const int64_t written = importStream(input, ids, playlistId, epg_);

        // Comes last on purpose: the new validators are stored only after a complete import. Saved
        // earlier, they could bring a 304 for a guide that was only partly written.
        epg_.putFetchState(EpgFetchState{.playlistId = playlistId,
                                         .etag = etag,
                                         .lastModified = lastModified,
                                         .lastUpdateMs = clock_.wallMs(),
                                         .lastEventCount = written});
        return EpgSyncResult::importedCount(written);
    } catch (const std::exception& e) {
        return EpgSyncResult::failed(e.what());
    } catch (...) {
        return EpgSyncResult::failed("unknown error");
    }
}

int64_t EpgSync::importStream(std::istream& input, const std::unordered_set<std::string>& ids,
                              int64_t playlistId, EpgStore& epg) {
    std::unordered_set<std::string> seen;
    int64_t written = 0;
    // The callback keeps the first store error here instead of throwing through the writer. Later
    // batches are then dropped, and the error is rethrown with its own type after finish.
    std::exception_ptr firstError;
    // Begun with the first batch, so a document that fails before it leaves the store as it was.
    std::optional<EpgStore::BulkLoad> load;
    BatchWriter writer([&](std::vector<EpgEvent>&& batch) {
        if (firstError) return;
        try {
            // Until the whole document is in, the state says "never fetched": an interrupted
            // import is neither fresh nor conditional next time.
            if (written == 0) {
                epg.putFetchState(EpgFetchState{.playlistId = playlistId,
                                                .etag = std::nullopt,
                                                .lastModified = std::nullopt,
                                                .lastUpdateMs = 0,
                                                .lastEventCount = 0});
            }
            if (!load) load.emplace(epg);
        } catch (...) {
            firstError = std::current_exception();
            return;
        }
        try {
            epg.writeBatch(batch, seen);
            // Counted only after writeBatch returns, so a failed batch adds nothing; batches of
            // 5,000, 5,000 and 2,000 give 12,000.
            written += static_cast<int64_t>(batch.size());
        } catch (...) {
            firstError = std::current_exception();
        }
    });
    XMLTVParser parser(ids, batchSize, [&](std::vector<EpgEvent>&& batch) { writer.push(std::move(batch)); });
    const bool ok = parser.parse(input);
    writer.finish(); // every handed-over batch is written before the outcome is known
    // Tested before the parser's result, so a store error is reported even when the document was
    // broken as well.
    if (firstError) std::rethrow_exception(firstError);
    // A broken document never reaches clearChannels: an id not seen so far might have come in the
    // lost part.
    if (!ok) {
        if (load) load->finish();
        if (written > 0)
            throw GuideImportError("XMLTV truncated after " + std::to_string(written) + " events");
        throw GuideImportError("XMLTV parse failed");
    }
    // Wanted ids without programmes in this document. If a well-formed document yields no batch,
    // that is all of them. They are cleared before the bulk load, if one was begun, is finished.
    std::vector<std::string> absent;
    for (const std::string& id : ids) {
        if (!seen.count(id)) absent.push_back(id);
    }
    epg.clearChannels(absent);
    if (load) load->finish();
    return written;
}

} // namespace ondrel
