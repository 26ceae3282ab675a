/*
 * Keeps the marks that playback and the user leave on films and episodes: favourites, recent
 * plays, resume points and watched marks, one table each, tied to the catalogue by contentKey. The
 * mark lists go from keys to items through itemsByIds and lose adult items on the way. Playback
 * positions enter at applyBookmark, which saves or clears a point, and seriesProgress combines
 * resume and watched rows to find the episode with the latest mark. Apart from
 * toggleCatalogFavorite, which returns its failure, the writes go through userWrite.
 */
#include "core/catalog/CatalogStore.h"
#include "core/lists/groups/AdultGate.h"
#include "core/trace/Trace.h"
#include "core/vod/Bookmark.h"

#include <limits>

namespace ondrel {

namespace {

bool exists(db::Connection& c, const char* sql, const std::string& key) {
    return c.scalarInt(sql, key).value_or(0) > 0;
}

// For playlist 12 the pattern is 12:%, which matches 12:7 but not 123:7. The order of the keys
// comes from sql and is kept by itemsByIds.
std::vector<std::string> keysOf(db::Connection& c, const std::string& sql, CatalogKind kind,
                                int64_t playlistId) {
    std::vector<std::string> keys;
    c.query(
        sql, [&](const db::Row& row) { keys.push_back(row.text("contentKey")); }, rawValue(kind),
        std::to_string(playlistId) + ":%");
    return keys;
}

const char* const kFavoriteKeys =
    "SELECT contentKey FROM catalog_favorite WHERE kind = ? AND contentKey LIKE ? ORDER BY addedAt DESC";
const char* const kRecentKeys =
    "SELECT contentKey FROM catalog_recent WHERE kind = ? AND contentKey LIKE ? ORDER BY watchedAt DESC";

// Seconds as whole milliseconds, cut toward zero; a value beyond the column's range is held
// at its end instead of overflowing.
int64_t wholeMs(double seconds) {
    const double ms = seconds * 1000;
    // Casting a double outside the int64_t range is undefined, so the ends are tested first. The
    // largest int64_t has no exact double, which is why the test uses 2^63, the next value up. An
    // ordinary 12.3456 s gives 12345.
    if (ms >= 0x1p63) return std::numeric_limits<int64_t>::max();
    if (ms <= -0x1p63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ms);
}

ResumeRow resumeFromRow(const db::Row& row) {
    return ResumeRow{.contentKey = row.text("contentKey"),
                     .positionMs = row.int64("positionMs"),
                     .durationMs = row.int64("durationMs"),
                     .updatedAt = row.int64("updatedAt")};
}

} // namespace

bool CatalogStore::isAdultItem(const CatalogItem& item) {
    return item.adult || AdultGate::isAdultGroup(item.category);
}

// A mark write from the user's side: it queues behind any running write (the sync's long
// transactions included) on the writer's lock, and what still fails is traced, never dropped
// without a word. The callers see no error, as the marks promise.
template <class F>
static void userWrite(db::Database& pool, const char* what, F&& work) noexcept {
    // An exception leaving this function would end the program, as it is noexcept, so unknown
    // types are caught too.
    try {
        pool.write(std::forward<F>(work));
    } catch (const std::exception& error) {
        trace::log(std::string("catalog: ") + what + " not stored: " + error.what());
    } catch (...) {
        trace::log(std::string("catalog: ") + what + " not stored");
    }
}

// Keys and items are read on one connection within a single read. A mark whose item is not in the
// catalogue is left out of the result, but its row stays.
std::vector<CatalogItem> CatalogStore::markedItems(const std::string& statement, CatalogKind kind,
                                                   int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        // Keys of another playlist never match: the pattern needs the id and its colon.
        std::vector<CatalogItem> items =
            itemsByIds(c, kind, playlistId, keysOf(c, statement, kind, playlistId));
        // touchRecent stores items without an adult test, and a favourite can turn adult after it
        // was marked, so the lists are filtered here.
        std::erase_if(items, isAdultItem);
        return items;
    });
}

std::vector<CatalogItem> CatalogStore::catalogFavorites(CatalogKind kind, int64_t playlistId) {
    return markedItems(kFavoriteKeys, kind, playlistId);
}

std::vector<CatalogItem> CatalogStore::catalogRecent(CatalogKind kind, int64_t playlistId) {
    return markedItems(kRecentKeys, kind, playlistId);
}

// Counting the loaded lists keeps the numbers in line with what the lists show; the mark tables
// can hold more rows, for adult items or ones missing from the catalogue.
CatalogStore::MarkCounts CatalogStore::catalogMarkCounts(CatalogKind kind, int64_t playlistId) {
    MarkCounts counts;
    counts.fav = static_cast<int64_t>(catalogFavorites(kind, playlistId).size());
    counts.recent = static_cast<int64_t>(catalogRecent(kind, playlistId).size());
    return counts;
}

bool CatalogStore::isCatalogFavorite(const std::string& key) {
    return pool_->read([&](db::Connection& c) {
        return exists(c, "SELECT COUNT(*) FROM catalog_favorite WHERE contentKey = ?", key);
    });
}

bool CatalogStore::isCatalogRecent(const std::string& key) {
    return pool_->read([&](db::Connection& c) {
        return exists(c, "SELECT COUNT(*) FROM catalog_recent WHERE contentKey = ?", key);
    });
}

CatalogStore::FavResult CatalogStore::toggleCatalogFavorite(const CatalogItem& item) noexcept {
    try {
        // Taken before the write, so waiting for the writer does not shift the time.
        const int64_t now = nowMs();
        return pool_->write([&](db::Connection& c) {
            // Removal comes before the adult test, so a favourite that turned adult can still be
            // taken off.
            if (exists(c, "SELECT COUNT(*) FROM catalog_favorite WHERE contentKey = ?", item.id)) {
                c.run("DELETE FROM catalog_favorite WHERE contentKey = ?", item.id);
                return FavResult::removed;
            }
            if (isAdultItem(item)) return FavResult::refusedAdult;
            c.run("INSERT OR REPLACE INTO catalog_favorite (contentKey, kind, addedAt) VALUES (?, ?, ?)",
                  item.id, rawValue(item.kind), now);
            return FavResult::added;
        });
    } catch (...) {
        return FavResult::failed;
    }
}

void CatalogStore::touchRecent(const CatalogItem& item) noexcept {
    const int64_t now = nowMs();
    userWrite(*pool_, "recent mark", [&](db::Connection& c) {
        // A repeat play replaces the row with a new time, which moves the item to the front of
        // catalogRecent.
        c.run("INSERT OR REPLACE INTO catalog_recent (contentKey, kind, watchedAt) VALUES (?, ?, ?)", item.id,
              rawValue(item.kind), now);
    });
}

void CatalogStore::removeRecent(const std::string& key) noexcept {
    userWrite(*pool_, "recent removal",
              [&](db::Connection& c) { c.run("DELETE FROM catalog_recent WHERE contentKey = ?", key); });
}

std::optional<ResumeRow> CatalogStore::resume(const std::string& key) {
    const std::optional<ResumeRow> row = pool_->read([&](db::Connection& c) {
        std::optional<ResumeRow> found;
        c.query(
            "SELECT * FROM resume WHERE contentKey = ?",
            [&](const db::Row& row) {
                if (!found) found = resumeFromRow(row);
            },
            key);
        return found;
    });
    // Judged after the read has ended, because clearResume needs a write of its own. If that
    // removal fails it is traced, and the caller still gets no point.
    if (!row || Bookmark::inRange(*row)) return row;
    // A point outside its film is damage: it would resume nowhere, so it goes.
    clearResume(key);
    return std::nullopt;
}

// Stores the values unchecked; resume and seriesProgress test the range when they read.
void CatalogStore::saveResume(const std::string& key, int64_t positionMs, int64_t durationMs) noexcept {
    const int64_t now = nowMs();
    userWrite(*pool_, "resume point", [&](db::Connection& c) {
        c.run("INSERT OR REPLACE INTO resume (contentKey, positionMs, durationMs, updatedAt) VALUES (?, ?, "
              "?, ?)",
              key, positionMs, durationMs, now);
    });
}

void CatalogStore::clearResume(const std::string& key) noexcept {
    userWrite(*pool_, "resume removal",
              [&](db::Connection& c) { c.run("DELETE FROM resume WHERE contentKey = ?", key); });
}

void CatalogStore::markWatched(const std::string& key) noexcept {
    const int64_t now = nowMs();
    userWrite(*pool_, "watched mark", [&](db::Connection& c) {
        c.run("INSERT OR REPLACE INTO watched (contentKey, watchedAt) VALUES (?, ?)", key, now);
    });
}

void CatalogStore::applyBookmark(const std::string& key, bool isEpisode, double positionSec,
                                 std::optional<double> durationSec) noexcept {
    // ignore leaves a stored point as it is, while clear removes it without marking an episode
    // watched.
    switch (Bookmark::decide(positionSec, durationSec)) {
    case Bookmark::Decision::ignore:
        return;
    case Bookmark::Decision::finished:
        // A film at its end is not marked watched; an episode is.
        clearResume(key);
        if (isEpisode) markWatched(key);
        return;
    case Bookmark::Decision::save:
        // The duration is dereferenced untested, so decide must answer save only when one was
        // given. Position 90.5 of 3600 is stored as 90500 and 3600000.
        saveResume(key, wholeMs(positionSec), wholeMs(*durationSec));
        return;
    case Bookmark::Decision::clear:
        clearResume(key);
        return;
    }
}

void CatalogStore::finishEpisode(const std::string& key) noexcept {
    // These are two separate writes. Once both are in, seriesProgress names this episode as a
    // finished anchor, provided the other marks of the series are older.
    clearResume(key);
    markWatched(key);
}

SeriesProgress CatalogStore::seriesProgress(const SeriesDetail& detail) {
    std::vector<std::string> ids;
    for (const EpisodeRef& episode : detail.allEpisodes())
        ids.push_back(episode.id);
    SeriesProgress progress;
    if (ids.empty()) return progress;

    // Damaged points are collected during the read and cleared after it, since the removal is a
    // write.
    std::vector<std::string> damaged;
    pool_->read([&](db::Connection& c) {
        std::optional<ResumeRow> latestResume;
        std::optional<std::pair<std::string, int64_t>> latestWatched;
        for (size_t start = 0; start < ids.size(); start += kIdBatch) {
            const size_t end = std::min(ids.size(), start + kIdBatch);
            std::string in;
            for (size_t i = start; i < end; ++i)
                in += i == start ? "?" : ",?";
            // Binds the ids of the current batch from index 1, so sql may hold no other
            // placeholders.
            auto run = [&](const std::string& sql, const std::function<void(const db::Row&)>& onRow) {
                db::Statement& statement = c.prepare(sql);
                int index = 1;
                for (size_t i = start; i < end; ++i)
                    statement.bind(index++, ids[i]);
                while (statement.step())
                    onRow(statement.row());
                statement.reset();
            };
            run("SELECT * FROM resume WHERE contentKey IN (" + in + ")", [&](const db::Row& row) {
                ResumeRow resume = resumeFromRow(row);
                // A damaged point becomes neither a position nor a candidate for the anchor.
                if (!Bookmark::inRange(resume)) {
                    damaged.push_back(resume.contentKey);
                    return;
                }
                if (!latestResume || resume.updatedAt > latestResume->updatedAt) latestResume = resume;
                progress.positions[resume.contentKey] = resume;
            });
            run("SELECT * FROM watched WHERE contentKey IN (" + in + ")", [&](const db::Row& row) {
                std::string key = row.text("contentKey");
                const int64_t at = row.int64("watchedAt");
                // latestWatched copies the key before the insert below moves it away, so the two
                // steps must keep this order.
                if (!latestWatched || at > latestWatched->second) latestWatched = {key, at};
                progress.watched.insert(std::move(key));
            });
        }
        // The newer mark wins and a tie goes to the resume point: watched at 2000 against a point
        // from 1000 gives a finished anchor, while equal times leave anchorFinished at its initial
        // value. With no marks at all, anchorId is not set either.
        if (latestResume && latestWatched && latestWatched->second > latestResume->updatedAt) {
            progress.anchorId = latestWatched->first;
            progress.anchorFinished = true;
        } else if (latestResume) {
            progress.anchorId = latestResume->contentKey;
        } else if (latestWatched) {
            progress.anchorId = latestWatched->first;
            progress.anchorFinished = true;
        }
    });
    for (const std::string& key : damaged)
        clearResume(key);
    return progress;
}

void CatalogStore::clearVodMarks() noexcept {
    // Clears the four mark tables for all playlists in one write; the channel favourites live in
    // other tables and are not touched by it.
    userWrite(*pool_, "mark reset", [](db::Connection& c) {
        c.exec("DELETE FROM resume; DELETE FROM watched; DELETE FROM catalog_favorite; DELETE FROM "
               "catalog_recent");
    });
}

} // namespace ondrel
