#include "base/Clock.h"
#include "db/Database.h"
#include "sources/sync/CatalogWriter.h"

#include <set>

namespace ondrel {

template <class R>
Delta CatalogWriter::writeCatalog(db::Database& pool, const Clock& clock, const Section<R>& s,
                                  std::vector<R> rows) {
    const std::string& T = s.table;
    const int64_t P = s.playlistId;

    const std::vector<IdHash> stored = pool.read([&](db::Connection& c) { return idHashes(c, T, P); });
    // A source that lists nothing keeps what is stored; no state is written either.
    if (rows.empty()) return Delta{.total = static_cast<int64_t>(stored.size())};

    const RowDiff diff = diffRows(stored, rows, s.hashOf, s.idOf);
    const HashOnlySplit split = pool.read([&](db::Connection& c) {
        return splitHashOnly<R>(
            diff, rows, stored, s.idOf, s.hashOf,
            [&](const std::vector<std::string>& ids) { return rowsByIds<R>(c, T, P, ids); });
    });

    std::vector<R> prepared;
    prepared.reserve(split.positions.size());
    for (size_t k : split.positions)
        prepared.push_back(s.prepare(rows[k], diff.hashes[k]));
    const bool anyChange = !prepared.empty() || !split.hashOnly.empty() || !diff.gone.empty();

    const int64_t nowMs = clock.wallSeconds() * 1000;
    const bool wrote = pool.write([&](db::Connection& c) {
        if (anyChange && s.checkCreds && !sameCredentials(c, s.playlist)) return false;
        const bool marker = hasRepMarker(c, T, P);
        std::optional<std::set<std::string>> groups;
        if (marker && anyChange) {
            std::vector<std::string> ids;
            ids.reserve(prepared.size() + diff.gone.size());
            for (const R& row : prepared)
                ids.push_back(s.idOf(row));
            ids.insert(ids.end(), diff.gone.begin(), diff.gone.end());
            std::vector<std::string> before = grpsOf(c, T, P, ids);
            groups.emplace(before.begin(), before.end());
            for (const R& row : prepared)
                groups->insert(s.grpOfRow(row));
        }
        for (const R& row : prepared)
            writeRow(c, row);
        writeHashes(c, T, split.hashOnly);
        deleteByIds(c, T, P, diff.gone);
        if (marker) {
            if (groups) recomputeRep(c, T, P, groups->size() > kPartialRepLimit ? std::nullopt : groups);
        } else {
            // Without the marker the flags are not known to be complete: recompute them all
            // instead of keeping stale ones, then mark them complete.
            recomputeRep(c, T, P, std::nullopt);
            markRepReady(c, T, P, nowMs);
        }
        if (s.alongside) s.alongside(c);
        // Rows and state commit together, so a failure leaves both as they were.
        writeSyncState(c, P, s.kind, s.fingerprint, diff.freshCount, nowMs);
        return true;
    });
    if (!wrote) return Delta{.total = static_cast<int64_t>(stored.size())};

    Delta delta{.total = static_cast<int64_t>(rows.size()),
                .added = diff.added,
                .removed = static_cast<int64_t>(diff.gone.size())};
    for (const R& row : prepared)
        delta.changedIds.insert(s.idOf(row));
    return delta;
}

template Delta CatalogWriter::writeCatalog<Vod>(db::Database&, const Clock&, const Section<Vod>&,
                                                std::vector<Vod>);
template Delta CatalogWriter::writeCatalog<Series>(db::Database&, const Clock&, const Section<Series>&,
                                                   std::vector<Series>);

} // namespace ondrel
