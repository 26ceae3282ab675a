#pragma once

#include "core/catalog/CatalogSchema.h"
#include "core/db/Database.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"
#include "core/records/FavList.h"
#include "core/records/Playlist.h"
#include "core/records/SyncState.h"
#include "core/records/VodSeries.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/ResumeRow.h"
#include "core/vod/SeriesDetail.h"
#include "core/vod/VodInfoRow.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Clock;

// The catalog database "catalog.sqlite" of the data folder and every read and write on it.
// Thread-safe: reads share the pool's readers, writes queue on its single writer.
class CatalogStore {
public:
    static constexpr const char* kFileName = "catalog.sqlite";
    // Page cache of each reader: their reads are mostly scans and short index ranges, which a
    // larger cache does not speed up, and five readers would each keep SQLite's 2 MiB.
    static constexpr int kReaderCacheKiB = 512;
    // Row ids of one write kept for the reads that patch what they read before; a write that
    // changes more makes them read everything again.
    static constexpr size_t kChangedRowsKept = 8192;

    struct GroupCount {
        std::optional<std::string> grp;
        int64_t cnt = 0;
        friend bool operator==(const GroupCount&, const GroupCount&) = default;
    };

    enum class FavResult { added, removed, refusedAdult, failed };

    struct MarkCounts {
        int64_t fav = 0;
        int64_t recent = 0;
        friend bool operator==(const MarkCounts&, const MarkCounts&) = default;
    };

    struct SeriesDetailRow {
        SeriesDetail detail;
        int64_t fetchedAt = 0;
    };

    // Opens or creates the file in the folder (which must exist) and brings its schema up to
    // date. Throws db::DbError when the file cannot be opened or a migration fails.
    explicit CatalogStore(const std::filesystem::path& dataFolder, const Clock& clock);
    explicit CatalogStore(const std::filesystem::path& dataFolder);

    // The named migrations of the file, in order.
    static const std::vector<db::Migration>& migrator();

    // The pool; the sync runs its own reads and write transactions on it.
    db::Database& pool() { return *pool_; }
    // Tells this store from every other one opened in the run, a later one at the same address too.
    uint64_t serial() const { return serial_; }

    // Rows of the playlist in "channel", "vod" or "series".
    int64_t count(const std::string& table, int64_t playlistId);

    // Playlists.
    std::vector<Playlist> playlists();
    std::optional<Playlist> playlist(int64_t id);
    int64_t addPlaylist(const Playlist& playlist);
    void deletePlaylist(int64_t id);
    void setActivePlaylist(int64_t id);
    // How a stream path writes one credential (the Xtream client's form).
    using PathSegment = std::function<std::string(std::string_view)>;
    // A changed Xtream password is rewritten in the addresses in the form `segment` gives,
    // and the live and film sync states go, so the next sync writes every address anew.
    bool adoptPanelChanges(const Playlist& stored, const std::string& name,
                           const std::optional<std::string>& password, const PathSegment& segment);

    // Channels, sync state and group hints.
    std::vector<Channel> channelsAll(int64_t playlistId);
    // The rows of `channelsAll`, shared: while anyone still holds the list last read and no
    // write has changed a channel since, every read hands out that same list; after a few rows
    // were written, a new list made of it and of those rows, read again.
    ChannelList channelList(int64_t playlistId);
    // How many of those lists were made from the one before and the rows written since.
    uint64_t patchedChannelLists() const { return patchedLists_.load(); }
    std::vector<Channel> channels(int64_t playlistId, const std::string& group);
    std::vector<GroupCount> groupCounts(int64_t playlistId);
    std::set<std::string> epgIds(int64_t playlistId);
    std::optional<SyncState> syncState(int64_t playlistId, const std::string& kind);
    // (group, name) of a section's rows in row order: "live" channels without separators,
    // "vod" films, any other kind series.
    std::vector<std::pair<std::optional<std::string>, std::string>> groupNamePairs(int64_t playlistId,
                                                                                   const std::string& kind);
    // The same pairs, one at a time, none of them kept.
    using GroupNameVisit =
        std::function<void(const std::optional<std::string>& group, const std::string& name)>;
    void forEachGroupName(int64_t playlistId, const std::string& kind, const GroupNameVisit& visit);
    GroupDecor::HintMap groupHints(int64_t playlistId, const std::string& kind);
    // Derives and publishes the section's hints unless its group list is unchanged since the
    // last refresh of this playlist. True when it derived; the shared list index holder is
    // then asked to rebuild the playlist's index with them (in the background).
    bool refreshHints(int64_t playlistId, const std::string& kind,
                      const std::vector<GroupCount>& groups) noexcept;

    // Channel favourite lists.
    std::vector<FavList> favLists(int64_t playlistId);
    std::optional<FavList> defaultFavList(int64_t playlistId);
    int64_t ensureDefaultFavList(int64_t playlistId);
    int64_t createFavList(int64_t playlistId, const std::string& name);
    void renameFavList(int64_t listId, const std::string& name);
    void deleteFavList(int64_t listId);
    void saveFavOrder(int64_t listId, const std::vector<std::string>& channelIds);
    std::vector<Channel> favChannels(int64_t listId);
    std::map<int64_t, int64_t> favCounts(int64_t playlistId);
    std::map<std::string, std::set<int64_t>> favMembership(int64_t playlistId);
    std::vector<int64_t> favListIds(int64_t playlistId, const std::string& channelId) noexcept;
    FavResult toggleFavorite(int64_t listId, const Channel& channel) noexcept;
    FavResult toggleFavoriteAnywhere(int64_t playlistId, const Channel& channel) noexcept;

    // Films and series.
    std::vector<GroupCount> catalogCategories(CatalogKind kind, int64_t playlistId);
    // The named categories of `catalogCategories` in its order, without their counts.
    std::vector<std::string> categoryOrder(CatalogKind kind, int64_t playlistId);
    std::vector<CatalogItem> catalogItems(CatalogKind kind, int64_t playlistId, const std::string& category);
    std::vector<CatalogItem> catalogAlle(CatalogKind kind, int64_t playlistId,
                                         const std::set<std::string>& hidden);
    int64_t alleCount(CatalogKind kind, int64_t playlistId);
    std::optional<CatalogItem> catalogItem(CatalogKind kind, const std::string& id);
    std::vector<CatalogItem> itemsByIds(CatalogKind kind, int64_t playlistId,
                                        const std::vector<std::string>& ids);
    // Search: the films or series whose normal name contains q, one copy per card (the newest,
    // among equals the lowest number), newest first; "%" and "_" in q are wildcards. Items of
    // a hidden category, adult items and items of adult categories are dropped after the cap.
    std::vector<CatalogItem> searchCatalog(CatalogKind kind, int64_t playlistId, const std::string& q,
                                           const std::set<std::string>& hiddenCats,
                                           const std::optional<std::string>& category, size_t limit);
    // The playable channels with an archive and a guide id, neither hidden nor adult, by guide
    // id, each list in number order.
    std::map<std::string, std::vector<Channel>> archiveChannels(int64_t playlistId,
                                                                const std::set<std::string>& hiddenGroups,
                                                                const std::set<std::string>& hiddenChannels);
    // The search in one statement (bound: the playlist id, the pattern, then the category if
    // any). searchCatalog gives its rows in its order, reading only the rows it returns.
    static std::string searchCatalogStatement(CatalogKind kind, bool withCategory);
    // Reads of an earlier design, kept for their callers outside the application.
    std::vector<GroupCount> vodCategories(int64_t playlistId);
    std::vector<Vod> vodsInCategory(int64_t playlistId, const std::string& category);
    std::vector<std::string> alle(const std::string& table, int64_t playlistId);
    std::vector<Vod> searchVod(int64_t playlistId, const std::string& query, int64_t limit);

    // Film and series marks and resume points.
    std::vector<CatalogItem> catalogFavorites(CatalogKind kind, int64_t playlistId);
    std::vector<CatalogItem> catalogRecent(CatalogKind kind, int64_t playlistId);
    MarkCounts catalogMarkCounts(CatalogKind kind, int64_t playlistId);
    bool isCatalogFavorite(const std::string& key);
    bool isCatalogRecent(const std::string& key);
    FavResult toggleCatalogFavorite(const CatalogItem& item) noexcept;
    void touchRecent(const CatalogItem& item) noexcept;
    void removeRecent(const std::string& key) noexcept;
    std::optional<ResumeRow> resume(const std::string& key);
    void saveResume(const std::string& key, int64_t positionMs, int64_t durationMs) noexcept;
    void clearResume(const std::string& key) noexcept;
    void markWatched(const std::string& key) noexcept;
    void applyBookmark(const std::string& key, bool isEpisode, double positionSec,
                       std::optional<double> durationSec) noexcept;
    void finishEpisode(const std::string& key) noexcept;
    SeriesProgress seriesProgress(const SeriesDetail& detail);
    void clearVodMarks() noexcept;

    // Film and series detail cache.
    std::optional<VodInfoRow> vodInfoRow(const std::string& vodId);
    void putVodInfo(const VodInfoRow& row) noexcept;
    std::optional<SeriesDetailRow> seriesDetailRow(const std::string& seriesId);
    void putSeriesDetail(const SeriesDetail& detail, int64_t fetchedAt) noexcept;

    // At most this many ids go into one statement.
    static constexpr size_t kIdBatch = 500;
    // The item fetch of n ids of one playlist (bound: the playlist id, then the ids).
    static std::string itemsByIdsStatement(CatalogKind kind, size_t n);

private:
    int64_t nowMs() const;
    static std::vector<CatalogItem> itemsByIds(db::Connection& connection, CatalogKind kind,
                                               int64_t playlistId, const std::vector<std::string>& ids);
    static bool isAdultItem(const CatalogItem& item);
    std::vector<CatalogItem> markedItems(const std::string& statement, CatalogKind kind, int64_t playlistId);

    const Clock& clock_;
    uint64_t serial_ = 0;
    std::unique_ptr<db::Database> pool_;
    struct HeldList {
        uint64_t writes = 0; // the channel writes counted when it was read
        std::weak_ptr<const std::vector<Channel>> list;
        std::shared_ptr<const std::vector<int64_t>> rowids; // of the list's rows, in its order
    };
    std::atomic<uint64_t> patchedLists_{0};
    std::mutex heldLock_;
    std::map<int64_t, HeldList> held_; // by playlist
};

} // namespace ondrel
