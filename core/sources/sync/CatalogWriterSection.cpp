#include "core/base/Clock.h"
#include "core/db/Database.h"
#include "core/sources/sync/CatalogWriter.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

namespace {

// The write of one film or series section inside its transaction, fed row by row. Rows to
// write are gathered in batches: each batch loads the stored rows it needs for the hash-only
// test and the stored groups of the rows it replaces, then writes. What the whole section
// decides (deletions, hash-only updates, representatives, the state) follows the last row.
// The outcome equals a diff of the whole list taken before any write: stored rows and groups
// are read before the first write of their id, and hash-only updates are kept for the end.
template <class R>
class SectionWrite {
public:
    using IdHash = CatalogWriter::IdHash;

    struct Outcome {
        int64_t total = 0;
        int64_t added = 0;
        int64_t removed = 0;
        std::set<std::string> changedIds{};
    };

    SectionWrite(db::Connection& c, const CatalogWriter::Section<R>& s, const std::vector<IdHash>& stored,
                 int64_t nowMs)
        : c_(c)
        , s_(s)
        , stored_(stored)
        , nowMs_(nowMs)
        , marker_(CatalogWriter::hasRepMarker(c, s.table, s.playlistId))
        , have_(stored, IdPositions::Repeated::first)
        , delivered_(stored.size(), false) {}

    bool wanted(std::string_view id, int64_t hash) const {
        if (abandoned_) return false;
        const size_t at = storedAt(id);
        return at == kNew || stored_[at].second != hash;
    }

    void take(const CatalogWriter::SourceRow<R>& row) {
        ++total_;
        // The rest of the source is still read: its faults are the section's outcome.
        if (abandoned_) return;
        const size_t at = storedAt(row.id);
        if (at == kNew) {
            ++added_;
        } else {
            delivered_[at] = true;
            if (stored_[at].second == row.hash) return;
        }
        if (!row.row) throw std::logic_error("a row to write came without its content");
        batch_.push_back(Pending{std::move(*row.row), row.hash});
        if (batch_.size() == kBatch) flush();
    }

    // Nothing when the source delivered no row or the write was abandoned: the stored rows
    // and state stay.
    std::optional<Outcome> finish() {
        flush();
        if (total_ == 0 || abandoned_) return std::nullopt;
        std::vector<std::string> gone;
        for (size_t i = 0; i < stored_.size(); ++i)
            if (!delivered_[i]) gone.push_back(stored_[i].first);
        const bool anyChange = !changed_.empty() || !hashOnly_.empty() || !gone.empty();
        if (anyChange && !credentialsHold()) return std::nullopt;
        if (marker_ && anyChange) collectGroups(gone);

        CatalogWriter::writeHashes(c_, s_.table, hashOnly_);
        CatalogWriter::deleteByIds(c_, s_.table, s_.playlistId, gone);
        if (marker_) {
            if (anyChange)
                CatalogWriter::recomputeRep(c_, s_.table, s_.playlistId,
                                            tooManyGroups() ? std::nullopt : std::optional(groups_));
        } else {
            // Without the marker the flags are not known to be complete: recompute them all
            // instead of keeping stale ones, then mark them complete.
            CatalogWriter::recomputeRep(c_, s_.table, s_.playlistId, std::nullopt);
            CatalogWriter::markRepReady(c_, s_.table, s_.playlistId, nowMs_);
        }
        if (s_.alongside) s_.alongside(c_);
        // Rows and state commit together, so a failure leaves both as they were.
        const auto known = std::count(delivered_.begin(), delivered_.end(), true);
        CatalogWriter::writeSyncState(c_, s_.playlistId, s_.kind, s_.fingerprint,
                                      static_cast<int64_t>(known) + freshWritten_, nowMs_);
        return Outcome{.total = total_,
                       .added = added_,
                       .removed = static_cast<int64_t>(gone.size()),
                       .changedIds = std::move(changed_)};
    }

private:
    struct Pending {
        R row;
        int64_t hash;
    };
    static constexpr size_t kNew = IdPositions::npos;
    // Rows gathered before a write: large enough that decoding and writing do not take turns
    // too often (each evicts the other's memory from the caches), small enough to stay a few
    // megabytes.
    static constexpr size_t kBatch = 5000;

    // The position of the id among the stored pairs, kNew for an id not stored. The source
    // asks `wanted` and hands over the row right after, so the last answer is kept.
    size_t storedAt(std::string_view id) const {
        if (hasLast_ && id == lastId_) return lastAt_;
        lastId_.assign(id);
        hasLast_ = true;
        // The stored rows were mostly written in the order the source lists them, so the row
        // after the last one found is tried before the map.
        if (nextAt_ < stored_.size() && stored_[nextAt_].first == id) {
            lastAt_ = nextAt_++;
            return lastAt_;
        }
        lastAt_ = have_.find(id);
        if (lastAt_ != kNew) nextAt_ = lastAt_ + 1;
        return lastAt_;
    }

    // False when the stored password is no longer the one the section was fetched with.
    bool credentialsHold() {
        if (!credentials_) credentials_ = !s_.checkCreds || CatalogWriter::sameCredentials(c_, s_.playlist);
        return *credentials_;
    }

    bool tooManyGroups() const { return groups_.size() > CatalogWriter::kPartialRepLimit; }

    // The stored groups of rows about to be replaced or deleted, read before their first write.
    void collectGroups(const std::vector<std::string>& ids) {
        if (tooManyGroups()) return; // a full recompute follows anyway
        std::vector<std::string> unread;
        for (const std::string& id : ids)
            if (groupsRead_.insert(id).second) unread.push_back(id);
        for (std::string& group : CatalogWriter::grpsOf(c_, s_.table, s_.playlistId, unread))
            groups_.insert(std::move(group));
    }

    void flush() {
        if (batch_.empty()) return;
        // Checked before the first write: an abandoned section has written nothing.
        if (!credentialsHold()) {
            abandoned_ = true;
            batch_.clear();
            return;
        }
        // Stored rows whose content, hashed with today's recipe, is the new row's: only their
        // hash is replaced. Each stored row is loaded once, before anything of it is written.
        std::vector<std::string> unloaded;
        for (const Pending& p : batch_)
            if (have_.find(p.row.id) != IdPositions::npos && loaded_.insert(p.row.id).second)
                unloaded.push_back(p.row.id);
        for (const R& old : CatalogWriter::rowsByIds<R>(c_, s_.table, s_.playlistId, unloaded))
            recomputed_[old.id] = s_.hashOf(old);

        std::vector<R> prepared;
        prepared.reserve(batch_.size());
        for (Pending& p : batch_) {
            auto it = recomputed_.find(p.row.id);
            if (it != recomputed_.end() && it->second == p.hash)
                hashOnly_.emplace_back(p.row.id, p.hash);
            else
                prepared.push_back(s_.prepare(std::move(p.row), p.hash)); // the batch is cleared next
        }
        batch_.clear();
        if (marker_) {
            std::vector<std::string> ids;
            for (const R& row : prepared)
                ids.push_back(s_.idOf(row));
            collectGroups(ids);
        }
        for (const R& row : prepared) {
            if (marker_ && !tooManyGroups()) groups_.insert(s_.grpOfRow(row));
            CatalogWriter::writeRow(c_, row);
            // Every id not stored is written in full, so the distinct new ids are counted here.
            if (changed_.insert(s_.idOf(row)).second && storedAt(s_.idOf(row)) == kNew) ++freshWritten_;
        }
    }

    db::Connection& c_;
    const CatalogWriter::Section<R>& s_;
    const std::vector<IdHash>& stored_;
    const int64_t nowMs_;
    const bool marker_;
    const IdPositions have_; // stored id to its position
    mutable std::string lastId_;
    mutable bool hasLast_ = false;
    mutable size_t lastAt_ = kNew;
    mutable size_t nextAt_ = 0;
    std::optional<bool> credentials_;
    bool abandoned_ = false;
    int64_t total_ = 0;
    int64_t added_ = 0;
    std::vector<bool> delivered_; // by stored position
    int64_t freshWritten_ = 0;    // distinct delivered ids not stored
    std::vector<Pending> batch_;
    std::unordered_set<std::string> loaded_;
    std::unordered_map<std::string, int64_t> recomputed_;
    std::vector<IdHash> hashOnly_;
    std::unordered_set<std::string> groupsRead_;
    std::set<std::string> groups_;
    std::set<std::string> changed_;
};

} // namespace

template <class R>
Delta CatalogWriter::writeCatalog(db::Database& pool, const Clock& clock, const Section<R>& s,
                                  const RowWalk<R>& walk, const std::vector<IdHash>* given) {
    std::vector<IdHash> read;
    if (!given) read = pool.read([&](db::Connection& c) { return idHashes(c, s.table, s.playlistId); });
    const std::vector<IdHash>& stored = given ? *given : read;
    const int64_t nowMs = clock.wallSeconds() * 1000;
    using Write = SectionWrite<R>;
    std::optional<typename Write::Outcome> outcome =
        pool.write([&](db::Connection& c) -> std::optional<typename Write::Outcome> {
            Write w(c, s, stored, nowMs);
            walk([&](std::string_view id, int64_t hash) { return w.wanted(id, hash); },
                 [&](const SourceRow<R>& row) { w.take(row); });
            return w.finish();
        });
    // A source that lists nothing keeps what is stored, and so does an abandoned write.
    if (!outcome) return Delta{.total = static_cast<int64_t>(stored.size())};
    return Delta{.total = outcome->total,
                 .added = outcome->added,
                 .removed = outcome->removed,
                 .changedIds = std::move(outcome->changedIds)};
}

template <class R>
Delta CatalogWriter::writeCatalog(db::Database& pool, const Clock& clock, const Section<R>& s,
                                  const std::vector<R>& rows) {
    return writeCatalog<R>(pool, clock, s, [&](const auto& wanted, const auto& take) {
        for (const R& row : rows) {
            const std::string_view id = s.idOf(row);
            const int64_t hash = s.hashOf(row);
            if (!wanted(id, hash)) {
                take(SourceRow<R>{.id = id, .hash = hash, .row = nullptr});
                continue;
            }
            // Only a row to write is copied, and the writer takes the copy over: the list stays
            // as it is and is never held twice.
            R copy = row;
            take(SourceRow<R>{.id = id, .hash = hash, .row = &copy});
        }
    });
}

template Delta CatalogWriter::writeCatalog<Vod>(db::Database&, const Clock&, const Section<Vod>&,
                                                const RowWalk<Vod>&, const std::vector<IdHash>*);
template Delta CatalogWriter::writeCatalog<Series>(db::Database&, const Clock&, const Section<Series>&,
                                                   const RowWalk<Series>&, const std::vector<IdHash>*);
template Delta CatalogWriter::writeCatalog<Vod>(db::Database&, const Clock&, const Section<Vod>&,
                                                const std::vector<Vod>&);
template Delta CatalogWriter::writeCatalog<Series>(db::Database&, const Clock&, const Section<Series>&,
                                                   const std::vector<Series>&);

} // namespace ondrel
