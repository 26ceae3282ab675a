#pragma once

#include "core/base/WorkerPool.h"
#include "core/db/Database.h"
#include "core/guide/EpgFetchState.h"
#include "core/records/EpgEvent.h"
#include "core/records/RunningEvents.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ondrel {

// The guide database: programmes per guide channel (shared by every playlist naming that
// channel) and one fetch state per playlist. Reads no clock; every query takes now from
// its caller. Thread-safe: the pool serializes writes and lets reads run alongside.
class EpgStore {
public:
    // The file name in the data folder.
    static constexpr const char* fileName = "epg.sqlite";
    // The writer's page cache, for an import's index pages.
    static constexpr int writerCacheKiB = 64 * 1024;
    // The readers, enough for a long list's running programmes to be read on several at once
    // while one stays free; each keeps a small page cache, as those reads pass through far more
    // pages than any cache would keep between them.
    static constexpr int readers = 8;
    static constexpr int readerCacheKiB = 512;

    explicit EpgStore(const std::filesystem::path& path);

    // The pastLimit latest programmes that ended after fromSec (default now - 7 days) and
    // not after now, and the futureLimit earliest ending after now; in start order.
    std::vector<EpgEvent> programs(const std::string& epgChannelId, int64_t now,
                                   std::optional<int64_t> fromSec, int pastLimit, int futureLimit);
    std::optional<EpgEvent> nowEvent(const std::string& epgChannelId, int64_t now);
    std::optional<EpgEvent> nextEvent(const std::string& epgChannelId, int64_t now);
    // The running programme of each id that has one. A long list is read from the programmes
    // that started within the last two hours and the longer ones; a short one id by id, 500 ids
    // bound to a statement.
    RunningEvents nowEvents(const std::vector<std::string>& epgIds, int64_t now);
    // The same for ids held elsewhere (a shown list's own), which must outlive the call.
    RunningEvents nowEvents(std::span<const std::string_view> epgIds, int64_t now);
    // Search: the ended programmes of the given guide channels whose normal title contains q
    // ("%" and "_" are wildcards), started at most `days` before now, latest start first.
    std::vector<EpgEvent> searchEnded(const std::string& q, int64_t nowSec, int64_t days, int64_t limit,
                                      const std::vector<std::string>& epgIds);
    // The search statements: over the named guide channels (bound: pattern, now, earliest
    // start, the ids as a JSON array, limit), the same through the search index, and over
    // every channel (the same without ids).
    static const char* const searchEndedStatement;
    static const char* const searchEndedIndexedStatement;
    // The ids, starts and guide ids of searchEndedIndexedStatement's rows in its order (the same
    // bindings), read from the search index alone.
    static const char* const searchEndedKeysStatement;
    static const char* const searchEndedAnyStatement;
    // A long list of guide channels is searched in slices of at least this many, side by side.
    static constexpr size_t searchIdsPerSlice = 500;
    int64_t count();

    // One transaction: a channel met for the first time in this import (not yet in `seen`)
    // loses its stored programmes, then the batch is inserted. `seen` keeps the new ids even
    // when the transaction fails.
    void writeBatch(const std::vector<EpgEvent>& events, std::unordered_set<std::string>& seen);

    template <class Ids>
    void clearChannels(const Ids& epgIds) {
        clearChannelList(std::vector<std::string>(std::begin(epgIds), std::end(epgIds)));
    }

    std::optional<EpgFetchState> fetchState(int64_t playlistId);
    void putFetchState(const EpgFetchState& state);

    template <class Ids>
    void clearPlaylist(int64_t playlistId, const Ids& epgIds) {
        clearPlaylistList(playlistId, std::vector<std::string>(std::begin(epgIds), std::end(epgIds)));
    }

    // Replaces the programmes of every channel in `events` or `channelIds` in one transaction;
    // answers the number of programmes given.
    int64_t bulkImport(int64_t playlistId, const std::vector<EpgEvent>& events,
                       const std::optional<std::unordered_set<std::string>>& channelIds = std::nullopt);
    void prune(int64_t beforeSec);

    db::Database& pool() { return database_; }

    // An import's bulk load: from the first to the last holder the start, title and search
    // indexes are left out; the last holder builds the start index again in one pass and queues
    // the other two, far cheaper than keeping them up to date row by row. The unique channel and
    // start index stays, so duplicates are dropped as always. Should a process die during a
    // load, the next open builds the missing indexes.
    class BulkLoad {
    public:
        explicit BulkLoad(EpgStore& store);
        ~BulkLoad(); // ends the load if finish() did not; errors are swallowed there
        BulkLoad(const BulkLoad&) = delete;
        BulkLoad& operator=(const BulkLoad&) = delete;
        // Ends the load; throws the database error of the index build.
        void finish();

    private:
        EpgStore* store_;
        bool finished_ = false;
    };

    // Returns once the title and search indexes that the end of a bulk load builds in the
    // background are built; the search walks the table until then.
    void waitForSearchIndex();

    // Held by a guide sync for the whole run, so two syncs of one playlist never overlap.
    std::shared_ptr<std::mutex> syncLock(int64_t playlistId);

private:
    void beginBulkLoad();
    void endBulkLoad();
    void clearChannelList(const std::vector<std::string>& epgIds);
    void clearPlaylistList(int64_t playlistId, const std::vector<std::string>& epgIds);

    db::Database database_;
    std::mutex syncLocksMutex_;
    std::unordered_map<int64_t, std::shared_ptr<std::mutex>> syncLocks_;
    std::mutex bulkMutex_;
    int bulkLoads_ = 0;
    // Last: ends, letting a queued build finish, before the database closes.
    SerialQueue searchIndex_;
};

// Stand-in for a probe of queries made on the main thread; it records nothing.
namespace DBProbe {
inline constexpr int mainThreadQueries = 0;
inline constexpr const char* lastMainThreadSQL = "";
} // namespace DBProbe

} // namespace ondrel
