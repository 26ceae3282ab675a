#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/sources/sync/IdPositions.h"
#include "core/sources/sync/ItemsAhead.h"
#include "core/sources/sync/SectionRows.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamClient.h"

#include <future>
#include <map>

namespace ondrel {

namespace {

XtreamServer serverOf(const Playlist& p) {
    return XtreamServer{
        .host = p.url, .username = p.username.value_or(""), .password = p.password.value_or("")};
}

struct ItemSection {
    const char* streams;
    const char* categories;
    bool checkCreds;
};

template <class R>
ItemSection itemSection();
template <>
ItemSection itemSection<Vod>() {
    return {"get_vod_streams", "get_vod_categories", true};
}
template <>
ItemSection itemSection<Series>() {
    // Series are written even after a password change: their rows carry no credentials.
    return {"get_series", "get_series_categories", false};
}

} // namespace

bool SourceSync::upToDate(const std::optional<SyncState>& state, int64_t fingerprint, int64_t stored) {
    return state && state->bodyFp == fingerprint && stored > 0 && stored == state->rowCount;
}

int64_t SourceSync::versionedFp(int64_t f) {
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(f));
    return static_cast<int32_t>(low * 31u + static_cast<uint32_t>(liveParseVer));
}

Delta SourceSync::syncChannels(const Playlist& playlist, const Cancel& cancel) {
    if (!playlist.id) return {};
    const int64_t pid = *playlist.id;
    if (playlist.type == "M3U") {
        const int64_t fingerprint = versionedFp(m3uSource(playlist, cancel).fp);
        const int64_t stored = store_.count("channel", pid);
        if (upToDate(store_.syncState(pid, "live"), fingerprint, stored))
            return Delta{.total = store_.count("channel", pid)};
        if (stored == 0)
            if (std::optional<Delta> imported = importM3uChannels(playlist, fingerprint)) return *imported;
        return writeLive(playlist, fingerprint, parsedM3u(playlist, cancel, true, false, false)->channels);
    }
    if (playlist.type != "XTREAM") return Delta{.total = store_.count("channel", pid)};

    const XtreamServer server = serverOf(playlist);
    // The stored pairs are read while the answer downloads.
    std::future<std::vector<IdHash>> storedPairs = std::async(std::launch::async, [&] {
        return store_.pool().read([&](db::Connection& c) { return idHashes(c, "channel", pid); });
    });
    XtreamRawCatalog raw =
        XtreamCatalog::rawCatalog(xtream_, XtreamClient::api(server, "get_live_streams"),
                                  XtreamClient::api(server, "get_live_categories"), cancel);
    const int64_t fingerprint = versionedFp(raw.streams().fp);
    const int64_t stored = store_.count("channel", pid);
    const std::optional<SyncState> state = store_.syncState(pid, "live");
    if (upToDate(state, fingerprint, stored)) {
        raw.close();
        return Delta{.total = store_.count("channel", pid)};
    }
    return writeXtreamLive(playlist, server, std::move(raw), fingerprint, storedPairs.get());
}

Delta SourceSync::writeLive(const Playlist& playlist, int64_t fingerprint, const std::vector<Channel>& rows,
                            const std::function<void(db::Connection&)>& alongside,
                            const std::vector<IdHash>* given) {
    const int64_t pid = *playlist.id;
    db::Database& pool = store_.pool();
    std::vector<IdHash> read;
    if (!given) read = pool.read([&](db::Connection& c) { return idHashes(c, "channel", pid); });
    const std::vector<IdHash>& stored = given ? *given : read;
    if (rows.empty()) return Delta{.total = static_cast<int64_t>(stored.size())};

    const IdPositions storedIds(stored, IdPositions::Repeated::last);
    // A first import keeps no set of every delivered id: it counts them once they are stored.
    const bool firstImport = stored.empty();
    const RowDiff diff = firstImport
                             ? firstImportDiff(rows, channelHash)
                             : diffRows(stored, storedIds, rows, channelHash, section_rows::idOf<Channel>);
    const int64_t nowMs = clock_.wallSeconds() * 1000;
    const bool wrote = pool.write([&](db::Connection& c) {
        if (!diff.dirtyIdx.empty() || !diff.gone.empty()) {
            if (!sameCredentials(c, playlist)) return false;
            for (size_t i : diff.dirtyIdx) {
                Channel row = rows[i];
                row.contentHash = diff.hashes[i];
                if (storedIds.find(row.id) == IdPositions::npos || !writeNumber(c, row)) writeRow(c, row);
            }
            deleteByIds(c, "channel", pid, diff.gone);
        }
        if (alongside) alongside(c);
        // Rows and state commit together, so a failure leaves both as they were.
        const int64_t fresh = firstImport ? storedAfterImport(c, "channel", pid) : diff.freshCount;
        writeSyncState(c, pid, "live", fingerprint, fresh, nowMs);
        return true;
    });
    if (!wrote) return Delta{.total = static_cast<int64_t>(stored.size())};
    return Delta{.total = static_cast<int64_t>(rows.size()),
                 .added = diff.added,
                 .removed = static_cast<int64_t>(diff.gone.size())};
}

std::optional<Delta> SourceSync::importM3uChannels(const Playlist& playlist, int64_t fingerprint) {
    // With nothing stored every channel is new: the rows are written as they are made, and the
    // distinct ids are counted by the rows stored, as a first import of the live writer does.
    const int64_t pid = *playlist.id;
    std::optional<Delta> delta;
    m3uMemo_.streamChannels(pid, playlist.url, clockMs(), [&](const M3UMemo::ChannelBatches& batches) {
        const int64_t nowMs = clock_.wallSeconds() * 1000;
        int64_t total = 0;
        const bool wrote = store_.pool().write([&](db::Connection& c) {
            bool allowed = true;
            batches([&](std::vector<Channel>& rows) {
                if (total == 0 && !rows.empty()) allowed = sameCredentials(c, playlist);
                total += static_cast<int64_t>(rows.size());
                if (!allowed) return;
                for (Channel& row : rows) {
                    row.contentHash = channelHash(row);
                    writeRow(c, row);
                }
            });
            // A source without channels writes nothing, not even the state.
            if (!allowed || total == 0) return false;
            writeSyncState(c, pid, "live", fingerprint, storedAfterImport(c, "channel", pid), nowMs);
            return true;
        });
        delta = wrote ? Delta{.total = total, .added = total} : Delta{};
    });
    return delta;
}

std::optional<Delta> SourceSync::streamM3uFilms(const Playlist& playlist, const Section<Vod>& section) {
    std::optional<Delta> delta;
    m3uMemo_.streamFilms(
        section.playlistId, playlist.url, clockMs(), [&](const M3UMemo::FilmBatches& batches) {
            delta =
                writeCatalog<Vod>(store_.pool(), clock_, section, [&](const auto& wanted, const auto& take) {
                    batches([&](std::vector<Vod>& films) {
                        for (Vod& film : films) {
                            // The writer may take the row over: its id is kept apart.
                            const std::string id = film.id;
                            const int64_t hash = vodHash(film);
                            take(SourceRow<Vod>{
                                .id = id, .hash = hash, .row = wanted(id, hash) ? &film : nullptr});
                        }
                    });
                });
        });
    return delta;
}

XtreamRawCatalog SourceSync::xtreamItemsRaw(const Playlist& playlist, bool films, const Cancel& cancel) {
    const ItemSection section = films ? itemSection<Vod>() : itemSection<Series>();
    const XtreamServer server = serverOf(playlist);
    return XtreamCatalog::rawCatalog(xtream_, XtreamClient::api(server, section.streams),
                                     XtreamClient::api(server, section.categories), cancel);
}

ItemsDownload SourceSync::prepareItems(const Playlist& playlist, bool films, const Cancel& cancel) {
    const std::string table = films ? "vod" : "series";
    ItemsDownload download{xtreamItemsRaw(playlist, films, cancel), std::nullopt};
    const int64_t pid = *playlist.id;
    if (!upToDate(store_.syncState(pid, table), download.raw.streams().fp, store_.count(table, pid)))
        download.stored = store_.pool().read([&](db::Connection& c) { return idHashes(c, table, pid); });
    return download;
}

template <class R>
Delta SourceSync::syncItems(const Playlist& playlist, const std::string& table, const Cancel& cancel,
                            std::future<ItemsDownload>* ahead) {
    if (!playlist.id) return {};
    const int64_t pid = *playlist.id;
    if (playlist.type == "M3U") {
        if constexpr (std::is_same_v<R, Series>) {
            return syncM3uSeries(playlist, pid, cancel);
        } else {
            const int64_t fingerprint = versionedFp(m3uSource(playlist, cancel).fp);
            const int64_t stored = store_.count(table, pid);
            if (upToDate(store_.syncState(pid, table), fingerprint, stored)) {
                ensureRep(table, pid);
                return Delta{.total = store_.count(table, pid)};
            }
            const CatalogWriter::Section<R> section =
                section_rows::section<R>(playlist, pid, table, fingerprint, true);
            if (std::optional<Delta> streamed = streamM3uFilms(playlist, section)) return *streamed;
            return writeCatalog<R>(store_.pool(), clock_, section, m3uForFilms(playlist, cancel)->vod);
        }
    }
    if (playlist.type != "XTREAM") return Delta{.total = table == "series" ? 0 : store_.count(table, pid)};

    const ItemSection section = itemSection<R>();
    const XtreamServer server = serverOf(playlist);
    std::optional<ItemsDownload> early;
    if (ahead && ahead->valid()) early.emplace(ahead->get());
    XtreamRawCatalog raw =
        early ? std::move(early->raw) : xtreamItemsRaw(playlist, std::is_same_v<R, Vod>, cancel);
    const int64_t fingerprint = raw.streams().fp;
    const int64_t stored = store_.count(table, pid);
    const std::optional<SyncState> state = store_.syncState(pid, table);
    if (upToDate(state, fingerprint, stored)) {
        raw.close();
        // A skipped section still gets its representatives back when their marker is gone.
        ensureRep(table, pid);
        return Delta{.total = store_.count(table, pid)};
    }
    return writeXtreamItems<R>(
        section_rows::section<R>(playlist, pid, table, fingerprint, section.checkCreds), server,
        std::move(raw), early && early->stored ? &*early->stored : nullptr);
}

template Delta SourceSync::syncItems<Vod>(const Playlist&, const std::string&, const Cancel&,
                                          std::future<ItemsDownload>*);
template Delta SourceSync::syncItems<Series>(const Playlist&, const std::string&, const Cancel&,
                                             std::future<ItemsDownload>*);

Delta SourceSync::syncVod(const Playlist& playlist, const Cancel& cancel) {
    return syncItems<Vod>(playlist, "vod", cancel);
}

Delta SourceSync::syncSeries(const Playlist& playlist, const Cancel& cancel) {
    return syncItems<Series>(playlist, "series", cancel);
}

std::optional<Delta> SourceSync::checkSection(int64_t playlistId, const std::string& kind) {
    std::optional<Playlist> playlist;
    try {
        playlist = store_.playlist(playlistId);
    } catch (...) {
        noteFailure(nullptr, playlistId, "playlist", std::current_exception());
        return std::nullopt;
    }
    if (!playlist) return std::nullopt;
    Delta delta;
    try {
        if (kind == "live")
            delta = syncChannels(*playlist);
        else if (kind == "vod")
            delta = syncVod(*playlist);
        else if (kind == "series")
            delta = syncSeries(*playlist);
        else
            return std::nullopt;
    } catch (...) {
        noteFailure(nullptr, playlistId, kind, std::current_exception());
        return std::nullopt;
    }
    std::vector<SyncFailure> unreported;
    if (kind == "vod") markStale(playlistId, {}, delta.changedIds, unreported);
    if (kind == "series") markStale(playlistId, delta.changedIds, {}, unreported);
    return delta;
}

void SourceSync::ensureRep(const std::string& table, int64_t playlistId) {
    if (store_.syncState(playlistId, table + "Rep")) return;
    const int64_t nowMs = clock_.wallSeconds() * 1000;
    store_.pool().write([&](db::Connection& c) {
        recomputeRep(c, table, playlistId, std::nullopt);
        markRepReady(c, table, playlistId, nowMs);
    });
}

void SourceSync::ensureAlleRep() {
    for (const std::string table : {"vod", "series"}) {
        std::vector<int64_t> playlists;
        store_.pool().read([&](db::Connection& c) {
            c.query("SELECT DISTINCT playlistId FROM `" + table + "`",
                    [&](const db::Row& row) { playlists.push_back(row.int64At(0)); });
        });
        for (int64_t pid : playlists)
            ensureRep(table, pid);
    }
}

void SourceSync::invalidateAlleRep() {
    store_.pool().write(
        [](db::Connection& c) { c.run("DELETE FROM sync_state WHERE kind IN ('vodRep','seriesRep')"); });
}

} // namespace ondrel
