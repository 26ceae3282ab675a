#pragma once

#include "core/lists/naming/ChannelAliases.h"
#include "core/net/Http.h"
#include "core/records/Playlist.h"
#include "core/records/SyncState.h"
#include "core/sources/m3u/M3UFetch.h"
#include "core/sources/m3u/M3UShrinkStore.h"
#include "core/sources/sync/CatalogWriter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class XtreamClient;
class XtreamRawCatalog;
struct ItemsDownload;
struct XtreamServer;

namespace db {
class Connection;
}

// One part of a refresh that failed: "playlist", "live", "vod", "series", "index" or
// "details", with the error's short text ("HTTP 503", "Invalid response", ...).
struct SyncFailure {
    std::string part;
    std::string error;

    friend bool operator==(const SyncFailure&, const SyncFailure&) = default;
};

// The result of one refresh of a playlist.
struct SyncReport {
    Delta channels{};
    Delta vod{};
    Delta series{};
    bool failed = false;
    // Every failure of the refresh, in the order they happened; each was traced once.
    std::vector<SyncFailure> failures{};

    friend bool operator==(const SyncReport&, const SyncReport&) = default;
};

// The sync pipeline: brings a playlist's live, film and series sections into the catalog,
// skipping a section whose download is unchanged and writing only the rows that changed.
// Blocking; a refresh runs on a worker thread. Overlapping refreshes are safe: each keeps its
// own state, and the manual flag counts the manual refreshes running.
class SourceSync : public CatalogWriter {
public:
    static constexpr int phaseChannels = 1;
    static constexpr int phaseVod = 2;
    static constexpr int phaseSeries = 3;
    static constexpr int phaseFinish = 4;
    // Folded into section fingerprints: raising it re-imports every live and M3U section once.
    static constexpr int32_t liveParseVer = 5;
    static constexpr double catalogReadTimeoutSec = 90.0;
    static constexpr std::array<uint64_t, 4> firstLoadDelays{0, 3, 10, 30};

    using Cancel = std::shared_ptr<net::CancelToken>;
    // Waits the given seconds; returns early when the refresh is cancelled.
    using Sleep = std::function<void(uint64_t seconds)>;
    using Phase = std::function<void(int phase)>;
    // Asks the list index to rebuild the playlist's index on its own queue; returns at once.
    using IndexRebuild =
        std::function<void(CatalogStore& store, int64_t playlistId, const ChannelAliases& aliases)>;
    using SystemLog = std::function<void(const std::string& line)>;

    // Without a session the M3U downloads use a default one (each request carries the
    // pipeline's time-out).
    SourceSync(CatalogStore& store, XtreamClient& xtream, ChannelAliases aliases, const Clock& clock,
               std::optional<net::HttpClient> http = std::nullopt);

    // The shared list index holder by default.
    void setIndexRebuild(IndexRebuild rebuild);
    // Where failed first-load attempts are reported; the system log by default.
    void setSystemLog(SystemLog log);
    void setAliases(ChannelAliases aliases);
    ChannelAliases aliases() const;

    // Refreshes one playlist; never throws, every failure ends up in the report.
    SyncReport updateList(int64_t playlistId, bool manual, bool firstLoad, Sleep sleep = {},
                          Phase onPhase = {}, Cancel cancel = {});
    // First load: sync the live section until it holds channels, pausing before each attempt.
    bool ensureChannels(int64_t playlistId, const std::vector<uint64_t>& delays, const Sleep& sleep,
                        const Cancel& cancel = {});

    // One section; throw download, parse and database errors.
    Delta syncChannels(const Playlist& playlist, const Cancel& cancel = {});
    Delta syncVod(const Playlist& playlist, const Cancel& cancel = {});
    Delta syncSeries(const Playlist& playlist, const Cancel& cancel = {});
    // One section on demand ("live", "vod" or "series"); nothing on any failure.
    std::optional<Delta> checkSection(int64_t playlistId, const std::string& kind);

    // Representative flags of playlists without a complete marker are recomputed.
    void ensureAlleRep();
    // Drops every marker, so the next ensureAlleRep recomputes all playlists.
    void invalidateAlleRep();

    // True while a manual refresh runs.
    bool manualSync() const { return manualRefreshes_.load() > 0; }
    int64_t clockMs() const;

    // wrap32(f * 31 + liveParseVer).
    static int64_t versionedFp(int64_t f);

    // The parsed M3U text of a playlist: downloaded once and shared by the sections of one
    // refresh, refused when it is no playlist or a collapse not yet proven. Throws XtreamError
    // "Bad URL", "HTTP <code>", "Invalid M3U body" or "Suspicious M3U shrink".
    std::shared_ptr<const M3UCatalog> m3uCatalog(const Playlist& playlist, const Cancel& cancel = {});
    // m3uCatalog for the films section: its channels may be freed (empty) once written, its
    // series not made yet.
    std::shared_ptr<const M3UCatalog> m3uForFilms(const Playlist& playlist, const Cancel& cancel = {});
    // m3uCatalog for the series section: its channels and films may be freed once written, or
    // not made at all.
    std::shared_ptr<const M3UCatalog> m3uForSeries(const Playlist& playlist, const Cancel& cancel = {});
    // The download of one refresh: its fingerprint, and its parse unless the text is the one
    // last accepted for the playlist, whose fingerprint is known without parsing again, or
    // every section stored is this very text's, which no section then writes.
    struct M3USource {
        int64_t fp = 0;
        std::shared_ptr<const M3UCatalog> catalog{};
        std::shared_ptr<const M3UTextFile> text{};
        bool withChannels = true; // false: the parse's channels were freed
        bool withFilms = true;
    };
    M3USource m3uSource(const Playlist& playlist, const Cancel& cancel = {});
    // The films section of an M3U first parse written straight from its kept reading, a batch at
    // a time; nothing when no reading with its films still to make is kept.
    std::optional<Delta> streamM3uFilms(const Playlist& playlist, const Section<Vod>& section);
    // The live section of an M3U first parse into a playlist without stored channels, written
    // straight from its kept reading a batch at a time; nothing when no such reading is kept.
    std::optional<Delta> importM3uChannels(const Playlist& playlist, int64_t fingerprint);
    // The shrink guard's memory, "m3u_shrink.json" beside the catalog; created on first use.
    M3UShrinkStore& shrinkStore();

private:
    // `ahead`, when given, holds the section's download and stored pairs, begun earlier.
    template <class R>
    Delta syncItems(const Playlist& playlist, const std::string& table, const Cancel& cancel,
                    std::future<ItemsDownload>* ahead = nullptr);
    // The film (`films`) or series answer of an Xtream playlist with its categories.
    XtreamRawCatalog xtreamItemsRaw(const Playlist& playlist, bool films, const Cancel& cancel);
    // The answer and, unless the section is up to date with it, the section's stored pairs.
    ItemsDownload prepareItems(const Playlist& playlist, bool films, const Cancel& cancel);
    void clearM3uMemo();
    // Frees a part of the playlist's kept parse once its section is written, and the pages the
    // writer kept of it.
    void dropWritten(int64_t playlistId, M3UMemo::Part part);
    // The kept parse of the playlist with the records of the parts asked for made (the others
    // may be empty), downloaded again when it lacks a part asked for that was freed.
    std::shared_ptr<const M3UCatalog> parsedM3u(const Playlist& playlist, const Cancel& cancel,
                                                bool withChannels, bool withFilms, bool withSeries);
    // The download, parse and shrink check behind m3uSource, without its memos.
    M3USource fetchM3uSource(const Playlist& playlist, const Cancel& cancel);
    // The skip rule: the stored state was written from this very download and the rows are all there.
    static bool upToDate(const std::optional<SyncState>& state, int64_t fingerprint, int64_t stored);
    // Whether the live, film and series sections of the playlist are all up to date with the
    // versioned fingerprint; false when they cannot be read.
    bool m3uSectionsUpToDate(int64_t playlistId, int64_t fingerprint) const;
    Delta syncM3uSeries(const Playlist& playlist, int64_t playlistId, const Cancel& cancel);
    // `alongside` runs inside the rows' transaction, just before the sync state is stored;
    // `stored`: the section's stored pairs when already read.
    Delta writeLive(const Playlist& playlist, int64_t fingerprint, const std::vector<Channel>& rows,
                    const std::function<void(db::Connection&)>& alongside = {},
                    const std::vector<IdHash>* stored = nullptr);
    // The Xtream sections after their download (SourceSyncXtream.cpp): objects the section's
    // parse memo knows are not decoded again unless their row is to be written.
    Delta writeXtreamLive(const Playlist& playlist, const XtreamServer& server, XtreamRawCatalog raw,
                          int64_t fingerprint, std::vector<IdHash> stored);
    // `stored`: the section's stored pairs when already read.
    template <class R>
    Delta writeXtreamItems(const Section<R>& section, const XtreamServer& server, XtreamRawCatalog raw,
                           const std::vector<IdHash>* stored = nullptr);
    void ensureRep(const std::string& table, int64_t playlistId);
    int64_t storedCount(const std::string& table, int64_t playlistId) noexcept;
    void markStale(int64_t playlistId, const std::set<std::string>& seriesIds,
                   const std::set<std::string>& vodIds, std::vector<SyncFailure>& failures) noexcept;
    void markAllStale(int64_t playlistId, std::vector<SyncFailure>& failures) noexcept;
    // Keeps the failure in `failures` (when given) and traces it once, masked like every address.
    static void noteFailure(std::vector<SyncFailure>* failures, int64_t playlistId, std::string part,
                            const std::exception_ptr& error);
    void defaultSleep(uint64_t seconds, const Cancel& cancel) const;

    CatalogStore& store_;
    XtreamClient& xtream_;
    const Clock& clock_;
    net::HttpClient http_;
    mutable std::mutex aliasesLock_;
    ChannelAliases aliases_;
    IndexRebuild rebuild_;
    SystemLog systemLog_;
    std::atomic<int> manualRefreshes_{0};
    // Guards the memo and the creation of the shrink store; never held during a download.
    std::mutex m3uLock_;
    M3UMemo m3uMemo_;
    // A download kept unparsed for the later sections of the same refresh.
    struct TextMemo {
        int64_t playlistId = 0;
        std::string url;
        int64_t atMs = 0;
        std::shared_ptr<const M3UTextFile> text;
        int64_t fp = 0;
    };
    std::optional<TextMemo> textMemo_;
    // A download or check of the text that failed, so that the later sections of the same
    // refresh fail at once instead of asking the address again (a dripping server would hold
    // each section for the whole transfer bound).
    struct FailedText {
        int64_t playlistId = 0;
        std::string url;
        int64_t atMs = 0;
        std::exception_ptr error;
    };
    std::optional<FailedText> failedText_;
    // A new refresh, or a retry of the first load, asks the address again.
    void forgetM3uFailure();
    // Per playlist, the digest of the text last accepted and what its parse gave, so an
    // unchanged text is not parsed again only to learn that nothing changed.
    struct TextMark {
        std::string url;
        uint64_t digest = 0;
        size_t size = 0;
        int64_t fp = 0;
        int64_t total = 0;
    };
    std::map<int64_t, TextMark> textMarks_;
    std::unique_ptr<M3UShrinkStore> shrinkStore_;
};

} // namespace ondrel
