#include "core/sources/sync/SourceSync.h"

#include "core/base/Clock.h"
#include "core/base/FreeMemory.h"
#include "core/base/TempSweep.h"
#include "core/catalog/CatalogListInput.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/sources/sync/ItemsAhead.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <stdexcept>
#include <syslog.h>

namespace ondrel {

namespace {

// Counts a manual refresh for as long as it runs, on every way out.
class ManualScope {
public:
    ManualScope(std::atomic<int>& counter, bool manual)
        : counter_(manual ? &counter : nullptr) {
        if (counter_) ++*counter_;
    }
    ~ManualScope() {
        if (counter_) --*counter_;
    }
    ManualScope(const ManualScope&) = delete;
    ManualScope& operator=(const ManualScope&) = delete;

private:
    std::atomic<int>* counter_;
};

bool cancelled(const SourceSync::Cancel& cancel) {
    return cancel && cancel->cancelled();
}

std::string errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

void SourceSync::noteFailure(std::vector<SyncFailure>* failures, int64_t playlistId, std::string part,
                             const std::exception_ptr& error) {
    std::string text = errorText(error);
    trace::log("SENKRON liste=" + std::to_string(playlistId) + " bolum=" + part +
               " hata=" + trace::maskUrl(text));
    if (failures) failures->push_back({std::move(part), std::move(text)});
}

namespace {

// Runs one statement per chunk of ids: "UPDATE <table> SET fetchedAt = 0 WHERE <column> IN (...)".
// The ids are bound straight from the set: a first sync's set holds every film id.
void markChunks(db::Connection& c, const char* table, const char* column, const std::set<std::string>& ids) {
    auto next = ids.begin();
    for (size_t from = 0; from < ids.size(); from += CatalogWriter::kIdChunk) {
        const size_t n = std::min(CatalogWriter::kIdChunk, ids.size() - from);
        std::string sql = std::string("UPDATE ") + table + " SET fetchedAt = 0 WHERE " + column + " IN (";
        for (size_t i = 0; i < n; ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        db::Statement& statement = c.prepare(sql);
        try {
            for (size_t i = 0; i < n; ++i, ++next)
                statement.bind(static_cast<int>(i) + 1, *next);
            while (statement.step()) {
            }
        } catch (...) {
            statement.reset();
            throw;
        }
        statement.reset();
    }
}

} // namespace

SourceSync::SourceSync(CatalogStore& store, XtreamClient& xtream, ChannelAliases aliases, const Clock& clock,
                       std::optional<net::HttpClient> http)
    : store_(store)
    , xtream_(xtream)
    , clock_(clock)
    , http_(http ? std::move(*http) : net::HttpClient())
    , aliases_(std::move(aliases))
    , rebuild_([](CatalogStore& s, int64_t id, const ChannelAliases& a) {
        ListIndexHolder::shared().load(catalogListInput(s, id), id, a);
    })
    , systemLog_([](const std::string& line) { syslog(LOG_USER | LOG_WARNING, "%s", line.c_str()); }) {}

void SourceSync::setIndexRebuild(IndexRebuild rebuild) {
    rebuild_ = std::move(rebuild);
}

void SourceSync::setSystemLog(SystemLog log) {
    systemLog_ = std::move(log);
}

void SourceSync::setAliases(ChannelAliases aliases) {
    std::lock_guard guard(aliasesLock_);
    aliases_ = std::move(aliases);
}

ChannelAliases SourceSync::aliases() const {
    std::lock_guard guard(aliasesLock_);
    return aliases_;
}

int64_t SourceSync::clockMs() const {
    return clock_.wallMs();
}

int64_t SourceSync::storedCount(const std::string& table, int64_t playlistId) noexcept {
    try {
        return store_.count(table, playlistId);
    } catch (...) {
        // Counts only fill the report; a failed read shows as none.
        noteFailure(nullptr, playlistId, "count " + table, std::current_exception());
        return 0;
    }
}

void SourceSync::defaultSleep(uint64_t seconds, const Cancel& cancel) const {
    // Short steps, so a cancelled refresh stops waiting soon.
    constexpr int64_t kStepMs = 250;
    int64_t remaining = static_cast<int64_t>(std::min<uint64_t>(seconds, 86'400)) * 1000;
    while (remaining > 0 && !cancelled(cancel)) {
        const int64_t step = std::min(remaining, kStepMs);
        clock_.sleepMs(step);
        remaining -= step;
    }
}

bool SourceSync::ensureChannels(int64_t playlistId, const std::vector<uint64_t>& delays, const Sleep& sleep,
                                const Cancel& cancel) {
    for (size_t i = 0; i < delays.size(); ++i) {
        if (storedCount("channel", playlistId) > 0) return true;
        if (delays[i] != 0) {
            if (sleep)
                sleep(delays[i]);
            else
                defaultSleep(delays[i], cancel);
        }
        if (cancelled(cancel)) return false;
        forgetM3uFailure();
        std::optional<Playlist> playlist;
        try {
            playlist = store_.playlist(playlistId);
        } catch (...) {
            noteFailure(nullptr, playlistId, "playlist", std::current_exception());
            return false;
        }
        if (!playlist) return false;
        try {
            syncChannels(*playlist, cancel);
        } catch (const std::exception& error) {
            if (systemLog_)
                systemLog_("kanal ilk yükleme #" + std::to_string(playlistId) + " deneme " +
                           std::to_string(i + 1) + " olmadı: " + error.what());
        }
    }
    return storedCount("channel", playlistId) > 0;
}

SyncReport SourceSync::updateList(int64_t playlistId, bool manual, bool firstLoad, Sleep sleep, Phase onPhase,
                                  Cancel cancel) {
    // Files of a run that was killed are never deleted by their owner.
    paths::sweepTempFolder();
    forgetM3uFailure();
    std::vector<SyncFailure> failures;
    auto fail = [&](const char* part) { noteFailure(&failures, playlistId, part, std::current_exception()); };
    std::optional<Playlist> playlist;
    try {
        playlist = store_.playlist(playlistId);
    } catch (...) {
        fail("playlist");
    }
    if (!playlist) return SyncReport{.failed = true, .failures = std::move(failures)};

    const ManualScope manualScope(manualRefreshes_, manual);
    auto phase = [&](int p) {
        if (onPhase) onPhase(p);
    };
    phase(phaseChannels);

    std::optional<Delta> live;
    std::optional<ItemsAhead> ahead;
    bool firstRun = false;
    if (firstLoad) {
        std::optional<int64_t> count;
        try {
            count = store_.count("channel", playlistId);
        } catch (...) {
            fail("live");
        }
        firstRun = !count || *count == 0;
    }
    if (firstRun) {
        const std::vector<uint64_t> delays(firstLoadDelays.begin(), firstLoadDelays.end());
        if (ensureChannels(playlistId, delays, sleep, cancel))
            live = Delta{.total = storedCount("channel", playlistId)};
        if (cancelled(cancel)) {
            clearM3uMemo();
            return SyncReport{.failed = true, .failures = std::move(failures)};
        }
        if (!live)
            noteFailure(
                &failures, playlistId, "live",
                std::make_exception_ptr(std::runtime_error("No channels after the first-load attempts")));
    } else {
        if (playlist->type == "XTREAM" && playlist->id)
            ahead.emplace([&](bool films) { return prepareItems(*playlist, films, cancel); });
        try {
            live = syncChannels(*playlist, cancel);
        } catch (...) {
            fail("live");
        }
    }

    // An M3U sync writes its sections from one parse; an Xtream sync's peak lies in its films
    // section, which emptying the cache before it does not lower.
    const bool fromOneParse = playlist->type == "M3U";
    if (fromOneParse) dropWritten(playlistId, M3UMemo::Part::channels);
    // Each section frees its rows before the next builds its own: the peak stays that of one.
    returnFreeMemory();
    phase(phaseVod);
    std::optional<Delta> vod;
    try {
        vod = ahead ? syncItems<Vod>(*playlist, "vod", cancel, &ahead->films()) : syncVod(*playlist, cancel);
    } catch (...) {
        fail("vod");
    }

    if (fromOneParse) dropWritten(playlistId, M3UMemo::Part::films);
    returnFreeMemory();
    phase(phaseSeries);
    std::optional<Delta> series;
    try {
        series = ahead ? syncItems<Series>(*playlist, "series", cancel, &ahead->series())
                       : syncSeries(*playlist, cancel);
    } catch (...) {
        fail("series");
    }

    // The parsed playlist served the three sections; the index is built from the stored rows,
    // so the catalog does not stay beside it. The next refresh downloads the playlist again.
    clearM3uMemo();
    // The writer's cache is full of the pages just written; the index build reads, it does not
    // write, and would otherwise peak beside them.
    store_.pool().releaseCaches();
    returnFreeMemory();
    phase(phaseFinish);
    if (rebuild_) {
        try {
            rebuild_(store_, playlistId, aliases());
        } catch (...) {
            // The index keeps its last build; the counts do not depend on it.
            fail("index");
        }
    }

    // Both branches lvalues: a temporary in one would make the other a copy of its set.
    const std::set<std::string> none;
    if (manual)
        markAllStale(playlistId, failures);
    else
        markStale(playlistId, series ? series->changedIds : none, vod ? vod->changedIds : none, failures);
    // The marks rewrite the stored details, which hold an M3U playlist's episodes: their pages
    // would stay in the writer's cache for as long as the program runs.
    store_.pool().releaseCaches();
    returnFreeMemory();

    SyncReport report;
    report.failures = std::move(failures);
    report.failed = !live || !vod || !series;
    // Moved, not copied: a first sync's changed ids are every film and series id.
    report.channels = live ? std::move(*live) : Delta{.total = storedCount("channel", playlistId)};
    report.vod = vod ? std::move(*vod) : Delta{.total = storedCount("vod", playlistId)};
    report.series = series ? std::move(*series) : Delta{.total = storedCount("series", playlistId)};
    return report;
}

void SourceSync::markAllStale(int64_t playlistId, std::vector<SyncFailure>& failures) noexcept {
    try {
        store_.pool().write([](db::Connection& c) {
            c.run("UPDATE series_info SET fetchedAt = 0");
            c.run("UPDATE vod_info SET fetchedAt = 0");
        });
    } catch (...) {
        // Stale marks only make details load again sooner; the counts stay the same.
        noteFailure(&failures, playlistId, "details", std::current_exception());
    }
}

void SourceSync::markStale(int64_t playlistId, const std::set<std::string>& seriesIds,
                           const std::set<std::string>& vodIds, std::vector<SyncFailure>& failures) noexcept {
    if (seriesIds.empty() && vodIds.empty()) return;
    try {
        store_.pool().write([&](db::Connection& c) {
            markChunks(c, "series_info", "seriesId", seriesIds);
            markChunks(c, "vod_info", "vodId", vodIds);
        });
    } catch (...) {
        noteFailure(&failures, playlistId, "details", std::current_exception());
    }
}

} // namespace ondrel
