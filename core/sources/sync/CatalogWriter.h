#pragma once

#include "core/base/Fnv1a.h"
#include "core/records/Channel.h"
#include "core/records/Playlist.h"
#include "core/records/VodSeries.h"
#include "core/sources/sync/IdPositions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ondrel {

class Clock;

namespace db {
class Connection;
class Database;
} // namespace db

// The change summary of one synced section.
struct Delta {
    int64_t total = 0;
    int64_t added = 0;
    int64_t removed = 0;
    int64_t changed = 0;
    std::set<std::string> changedIds{};

    friend bool operator==(const Delta&, const Delta&) = default;
};

// The stored rows of a section compared with freshly parsed ones.
struct RowDiff {
    std::vector<size_t> dirtyIdx{};  // positions to write: new ids and ids with another hash
    std::vector<int64_t> hashes{};   // content hash of every new row, by position
    std::vector<std::string> gone{}; // stored ids no new row carries, in stored order
    int64_t added = 0;               // new rows whose id is not stored (each occurrence)
    int64_t freshCount = 0;          // distinct ids among the new rows

    friend bool operator==(const RowDiff&, const RowDiff&) = default;
};

// 64-bit FNV-1a over field texts with 0x1f after every field, folded to 32 bits. Fed field by
// field so hashing a row allocates nothing.
class FieldHasher {
public:
    FieldHasher& add(std::string_view text);
    FieldHasher& add(const std::string& text) { return add(std::string_view(text)); }
    FieldHasher& add(const std::optional<std::string>& text) {
        return text ? add(std::string_view(*text)) : add(std::string_view());
    }
    FieldHasher& add(int64_t number);
    FieldHasher& flag(bool value) { return add(std::string_view(value ? "1" : "0")); }
    int64_t value() const;

private:
    Fnv1a64 h_;
};

// The writer that turns the parsed rows of one section into the smallest set of catalog
// changes: content hashes, the row diff, the statements it runs inside the caller's
// transaction and the film and series section write itself.
class CatalogWriter {
public:
    using IdHash = std::pair<std::string, int64_t>;

    static constexpr size_t kIdChunk = 500;
    // Above this many touched card groups one full recompute is cheaper than the partial one.
    static constexpr size_t kPartialRepLimit = 4000;

    // Content hashes.
    static int64_t fnv(const std::vector<std::optional<std::string>>& fields);
    static int64_t channelHash(const Channel& c);
    static int64_t vodHash(const Vod& v);
    static int64_t seriesHash(const Series& s);

    // The statement arguments of an id list: the playlist id, then the ids.
    struct Args {
        int64_t playlistId = 0;
        std::vector<std::string> ids{};
        friend bool operator==(const Args&, const Args&) = default;
    };
    static Args args(int64_t playlistId, std::vector<std::string> ids);

    template <class R, class HashOf, class IdOf>
    static RowDiff diffRows(const std::vector<IdHash>& stored, const std::vector<R>& rows, HashOf hashOf,
                            IdOf idOf) {
        return diffRows(stored, IdPositions(stored, IdPositions::Repeated::last), rows, hashOf, idOf);
    }
    // The same with the positions of the stored ids already built (keeping an id's last pair).
    template <class R, class HashOf, class IdOf>
    static RowDiff diffRows(const std::vector<IdHash>& stored, const IdPositions& at,
                            const std::vector<R>& rows, HashOf hashOf, IdOf idOf);

    // The diff against no stored rows (a first import): every row is written and counts as
    // added. It holds no set of the delivered ids, so its freshCount is left 0: the rows stored
    // for the playlist once they are all written are those distinct ids (storedAfterImport).
    template <class R, class HashOf>
    static RowDiff firstImportDiff(const std::vector<R>& rows, HashOf hashOf) {
        RowDiff diff;
        diff.hashes.reserve(rows.size());
        diff.dirtyIdx.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            diff.hashes.push_back(hashOf(rows[i]));
            diff.dirtyIdx.push_back(i);
        }
        diff.added = static_cast<int64_t>(rows.size());
        return diff;
    }
    // After a first import's rows are written, in its transaction: the playlist's stored rows of
    // the table, which are the distinct ids delivered (ids carry their playlist's id).
    static int64_t storedAfterImport(db::Connection& c, const std::string& table, int64_t playlistId);

    struct HashOnlySplit {
        std::vector<size_t> positions{};
        std::vector<IdHash> hashOnly{};
        friend bool operator==(const HashOnlySplit&, const HashOnlySplit&) = default;
    };
    // Rows whose stored content, hashed with today's recipe, equals the new hash only get their
    // stored hash replaced. `load` answers the stored rows of up to kIdChunk ids.
    template <class R, class IdOf, class HashOf>
    static HashOnlySplit
    splitHashOnly(const RowDiff& diff, const std::vector<R>& rows, const std::vector<IdHash>& have, IdOf idOf,
                  HashOf hashOf, const std::function<std::vector<R>(const std::vector<std::string>&)>& load);

    // Statements on the caller's connection (inside its read or transaction). Tables are
    // "channel", "vod" or "series"; anything else is refused.
    static std::vector<IdHash> idHashes(db::Connection& c, const std::string& table, int64_t playlistId);
    template <class R>
    static std::vector<R> rowsByIds(db::Connection& c, const std::string& table, int64_t playlistId,
                                    const std::vector<std::string>& ids);
    static void writeHashes(db::Connection& c, const std::string& table, const std::vector<IdHash>& pairs);
    static void deleteByIds(db::Connection& c, const std::string& table, int64_t playlistId,
                            const std::vector<std::string>& ids);
    static std::vector<std::string> grpsOf(db::Connection& c, const std::string& table, int64_t playlistId,
                                           const std::vector<std::string>& ids);
    // Without groups the whole table; an empty group set runs nothing.
    static void recomputeRep(db::Connection& c, const std::string& table, int64_t playlistId,
                             const std::optional<std::set<std::string>>& groups);
    static void markRepReady(db::Connection& c, const std::string& table, int64_t playlistId, int64_t nowMs);
    static bool hasRepMarker(db::Connection& c, const std::string& table, int64_t playlistId);
    static void writeSyncState(db::Connection& c, int64_t playlistId, const std::string& kind, int64_t bodyFp,
                               int64_t rowCount, int64_t nowMs);
    // True when the stored playlist still has the password the section was fetched with
    // (a missing row counts as one without password).
    static bool sameCredentials(db::Connection& c, const Playlist& playlist);

    // Writes a row in full by its id: one upsert, or with the legacy switch an update and,
    // when no row has the id, an insert.
    static void writeRow(db::Connection& c, const Channel& row);
    // A stored channel that differs from `row` only in its number and content hash (what a
    // removal earlier in the list does to every channel after it) gets just those two
    // columns. False, with nothing written, when another column differs or no row has the id.
    static bool writeNumber(db::Connection& c, const Channel& row);
    static void writeRow(db::Connection& c, const Vod& row);
    static void writeRow(db::Connection& c, const Series& row);

    // One film or series section (Vod or Series rows).
    template <class R>
    struct Section {
        Playlist playlist{};
        int64_t playlistId = 0;
        std::string table{}; // "vod" or "series"
        std::string kind{};  // the sync state kind
        int64_t fingerprint = 0;
        std::function<int64_t(const R&)> hashOf{};
        std::function<const std::string&(const R&)> idOf{};
        std::function<R(R, int64_t hash)> prepare{};
        std::function<const std::string&(const R&)> grpOfRow{};
        bool checkCreds = true;
        // Runs inside the section's transaction just before its sync state is stored, so
        // that what it writes commits with the rows and the state or not at all.
        std::function<void(db::Connection&)> alongside{};
    };
    // One row as a section's source hands it to the writer: the row itself, or only its id
    // and content hash for a row the source did not decode.
    template <class R>
    struct SourceRow {
        std::string_view id;
        int64_t hash = 0;
        R* row = nullptr; // the writer may take it over
    };
    // Hands every row of a section to `take`, in source order. A row for which `wanted`
    // answers true (by its id and hash) must come with the row itself.
    template <class R>
    using RowWalk = std::function<void(const std::function<bool(std::string_view id, int64_t hash)>& wanted,
                                       const std::function<void(const SourceRow<R>&)>& take)>;

    // The rows, hashes, deletions, representative flags and the section's sync state change
    // in one transaction, so a failure leaves the section as it was. Throws database errors
    // and those of the walk. The walk runs inside the transaction and rows are written as
    // they come, so a large section is never held whole.
    // `stored`: the section's stored pairs when the caller read them already.
    template <class R>
    static Delta writeCatalog(db::Database& pool, const Clock& clock, const Section<R>& section,
                              const RowWalk<R>& walk, const std::vector<IdHash>* stored = nullptr);
    template <class R>
    static Delta writeCatalog(db::Database& pool, const Clock& clock, const Section<R>& section,
                              const std::vector<R>& rows);
};

template <class R, class HashOf, class IdOf>
RowDiff CatalogWriter::diffRows(const std::vector<IdHash>& stored, const IdPositions& at,
                                const std::vector<R>& rows, HashOf hashOf, IdOf idOf) {
    constexpr size_t kNone = IdPositions::npos;
    // Of an id stored twice the later pair counts.
    const bool unique = at.unique();

    RowDiff diff;
    diff.hashes.reserve(rows.size());
    std::vector<char> delivered(stored.size(), 0); // by the position that counts
    std::unordered_set<std::string_view> fresh;    // delivered ids not stored
    size_t next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& id = idOf(rows[i]);
        const int64_t hash = hashOf(rows[i]);
        diff.hashes.push_back(hash);
        // Rows mostly come in the order they were stored: the pair after the last one found
        // is tried before the map.
        size_t pos = kNone;
        if (unique && next < stored.size() && stored[next].first == id)
            pos = next;
        else
            pos = at.find(id);
        if (pos == kNone) {
            ++diff.added;
            diff.dirtyIdx.push_back(i);
            fresh.insert(id);
            continue;
        }
        next = pos + 1;
        delivered[pos] = 1;
        if (stored[pos].second != hash) diff.dirtyIdx.push_back(i);
    }
    for (size_t i = 0; i < stored.size(); ++i)
        if (!delivered[unique ? i : at.find(stored[i].first)]) diff.gone.push_back(stored[i].first);
    diff.freshCount = static_cast<int64_t>(std::count(delivered.begin(), delivered.end(), 1) + fresh.size());
    return diff;
}

template <class R, class IdOf, class HashOf>
CatalogWriter::HashOnlySplit
CatalogWriter::splitHashOnly(const RowDiff& diff, const std::vector<R>& rows, const std::vector<IdHash>& have,
                             IdOf idOf, HashOf hashOf,
                             const std::function<std::vector<R>(const std::vector<std::string>&)>& load) {
    HashOnlySplit split{.positions = diff.dirtyIdx};
    if (diff.dirtyIdx.empty()) return split;
    std::unordered_set<std::string_view> storedIds;
    storedIds.reserve(have.size());
    for (const auto& pair : have)
        storedIds.insert(pair.first);

    std::vector<std::string> known;
    for (size_t i : diff.dirtyIdx) {
        const std::string& id = idOf(rows[i]);
        if (storedIds.count(id)) known.push_back(id);
    }
    if (known.empty()) return split;

    std::unordered_map<std::string, int64_t> recomputed;
    for (size_t from = 0; from < known.size(); from += kIdChunk) {
        const size_t to = std::min(known.size(), from + kIdChunk);
        std::vector<std::string> chunk(known.begin() + from, known.begin() + to);
        for (const R& row : load(chunk))
            recomputed[idOf(row)] = hashOf(row);
    }

    split.positions.clear();
    for (size_t i : diff.dirtyIdx) {
        const std::string& id = idOf(rows[i]);
        auto it = recomputed.find(id);
        if (it != recomputed.end() && it->second == diff.hashes[i])
            split.hashOnly.emplace_back(id, diff.hashes[i]);
        else
            split.positions.push_back(i);
    }
    return split;
}

} // namespace ondrel
