/*
 * Manages the channel favourites of a playlist: fav_list holds the lists, and favorite links a
 * list to channel ids with a place in the order. Code that looks before it changes something does
 * both inside one write call, so no other write comes between. toggleFavoriteAnywhere is the
 * exception: it chains favListIds, ensureDefaultFavList and toggleFavorite, each with its own
 * access to the pool. The toggles report failure as a FavResult, while the list management lets
 * exceptions out.
 */
#include "core/catalog/CatalogStore.h"
#include "core/lists/groups/AdultGate.h"

namespace ondrel {

namespace {

// Should several rows be flagged as default, the lowest id wins, so repeated calls agree on one
// list.
const char* const kDefaultLookup =
    "SELECT * FROM fav_list WHERE playlistId = ? AND isDefault = 1 ORDER BY id LIMIT 1";

std::optional<FavList> findDefault(db::Connection& c, int64_t playlistId) {
    std::optional<FavList> found;
    c.query(
        kDefaultLookup,
        [&](const db::Row& row) {
            if (!found) found = FavList::fromRow(row);
        },
        playlistId);
    return found;
}

// Needs a connection from pool_->write, because it may insert. The new list has an empty name and
// sortOrder 0, which leaves 1 for the first list createFavList adds.
int64_t ensureDefault(db::Connection& c, int64_t playlistId) {
    if (std::optional<FavList> list = findDefault(c, playlistId)) return *list->id;
    c.run("INSERT INTO fav_list (playlistId, name, isDefault, sortOrder) VALUES (?, '', 1, 0)", playlistId);
    return c.lastInsertRowId();
}

bool listExists(db::Connection& c, int64_t listId) {
    return c.scalarInt("SELECT COUNT(*) FROM fav_list WHERE id = ?", listId).value_or(0) > 0;
}

// Adult channels and channels of adult groups are never added to or counted in a list.
bool isAdultChannel(bool adult, const std::optional<std::string>& group) {
    return adult || AdultGate::isAdultGroup(group);
}

} // namespace

std::vector<FavList> CatalogStore::favLists(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        std::vector<FavList> lists;
        c.query(
            "SELECT * FROM fav_list WHERE playlistId = ? ORDER BY isDefault DESC, sortOrder, id",
            [&](const db::Row& row) { lists.push_back(FavList::fromRow(row)); }, playlistId);
        return lists;
    });
}

std::optional<FavList> CatalogStore::defaultFavList(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) { return findDefault(c, playlistId); });
}

int64_t CatalogStore::ensureDefaultFavList(int64_t playlistId) {
    return pool_->write([&](db::Connection& c) { return ensureDefault(c, playlistId); });
}

int64_t CatalogStore::createFavList(int64_t playlistId, const std::string& name) {
    return pool_->write([&](db::Connection& c) {
        ensureDefault(c, playlistId);
        // MAX sees the default list just ensured: with that list alone at 0 the new list gets 1,
        // and the next one 2.
        int64_t sortOrder =
            c.scalarInt("SELECT COALESCE(MAX(sortOrder), 0) + 1 FROM fav_list WHERE playlistId = ?",
                        playlistId)
                .value_or(1);
        c.run("INSERT INTO fav_list (playlistId, name, isDefault, sortOrder) VALUES (?, ?, 0, ?)", playlistId,
              name, sortOrder);
        return c.lastInsertRowId();
    });
}

void CatalogStore::renameFavList(int64_t listId, const std::string& name) {
    pool_->write(
        [&](db::Connection& c) { c.run("UPDATE fav_list SET name = ? WHERE id = ?", name, listId); });
}

void CatalogStore::deleteFavList(int64_t listId) {
    // The isDefault test makes this a silent no-op for the default list.
    pool_->write(
        [&](db::Connection& c) { c.run("DELETE FROM fav_list WHERE id = ? AND isDefault = 0", listId); });
}

void CatalogStore::saveFavOrder(int64_t listId, const std::vector<std::string>& channelIds) {
    pool_->write([&](db::Connection& c) {
        if (!listExists(c, listId)) return;
        int64_t position = 0;
        // The place in channelIds becomes the sort order: b, a stores 0 for b and 1 for a. An id
        // that is not in the list matches no row but still uses up a number, and a channel left
        // out of channelIds keeps its old value.
        for (const std::string& channelId : channelIds)
            c.run("UPDATE favorite SET sortOrder = ? WHERE listId = ? AND channelId = ?", position++, listId,
                  channelId);
    });
}

std::vector<Channel> CatalogStore::favChannels(int64_t listId) {
    return pool_->read([&](db::Connection& c) {
        std::vector<Channel> channels;
        // The inner join leaves out favourites whose channel is not in the channel table; their
        // rows in favorite stay. Equal sort orders fall back to the channel number.
        c.query(
            "SELECT c.* FROM channel c INNER JOIN favorite f ON c.id = f.channelId WHERE f.listId = ? "
            "ORDER BY f.sortOrder, c.num",
            [&](const db::Row& row) { channels.push_back(Channel::fromRow(row)); }, listId);
        return channels;
    });
}

std::map<int64_t, int64_t> CatalogStore::favCounts(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        // A list without countable channels gets no entry, so a missing key means zero.
        std::map<int64_t, int64_t> counts;
        c.query(
            "SELECT f.listId AS l, c.grp AS g, c.adult AS a FROM favorite f "
            "INNER JOIN channel c ON c.id = f.channelId INNER JOIN fav_list l ON l.id = f.listId "
            "WHERE l.playlistId = ? AND c.isSeparator = 0",
            [&](const db::Row& row) {
                // The group test is C++ code in AdultGate, so the rows are counted here and not by
                // a GROUP BY.
                if (isAdultChannel(row.int64("a") != 0, row.optText("g"))) return;
                ++counts[row.int64("l")];
            },
            playlistId);
        return counts;
    });
}

std::map<std::string, std::set<int64_t>> CatalogStore::favMembership(int64_t playlistId) {
    return pool_->read([&](db::Connection& c) {
        std::map<std::string, std::set<int64_t>> membership;
        c.query(
            "SELECT f.listId AS l, f.channelId AS c FROM favorite f INNER JOIN fav_list l ON l.id = f.listId "
            "WHERE l.playlistId = ?",
            [&](const db::Row& row) { membership[row.text("c")].insert(row.int64("l")); }, playlistId);
        return membership;
    });
}

std::vector<int64_t> CatalogStore::favListIds(int64_t playlistId, const std::string& channelId) noexcept {
    try {
        return pool_->read([&](db::Connection& c) {
            std::vector<int64_t> ids;
            c.query(
                "SELECT f.listId FROM favorite f JOIN fav_list l ON l.id = f.listId "
                "WHERE l.playlistId = ? AND f.channelId = ? ORDER BY l.sortOrder, l.id",
                [&](const db::Row& row) { ids.push_back(row.int64At(0)); }, playlistId, channelId);
            return ids;
        });
    } catch (...) {
        return {};
    }
}

CatalogStore::FavResult CatalogStore::toggleFavorite(int64_t listId, const Channel& channel) noexcept {
    try {
        return pool_->write([&](db::Connection& c) {
            if (!listExists(c, listId)) return FavResult::failed;
            // Membership is checked before the adult gate, so a channel that turned adult after it
            // was added can still be removed.
            if (c.scalarInt("SELECT COUNT(*) FROM favorite WHERE listId = ? AND channelId = ?", listId,
                            channel.id)
                    .value_or(0) > 0) {
                c.run("DELETE FROM favorite WHERE listId = ? AND channelId = ?", listId, channel.id);
                return FavResult::removed;
            }
            if (isAdultChannel(channel.adult, channel.grp)) return FavResult::refusedAdult;
            // The channel number serves as the first sort order, until saveFavOrder writes a
            // position over it.
            c.run("INSERT OR REPLACE INTO favorite (listId, channelId, sortOrder) VALUES (?, ?, ?)", listId,
                  channel.id, channel.num);
            return FavResult::added;
        });
    } catch (...) {
        return FavResult::failed;
    }
}

CatalogStore::FavResult CatalogStore::toggleFavoriteAnywhere(int64_t playlistId,
                                                             const Channel& channel) noexcept {
    std::vector<int64_t> holding = favListIds(playlistId, channel.id);
    if (!holding.empty()) {
        bool removed = false;
        // toggleFavorite has to stay on the left of the ||: on the right it would be skipped after
        // the first success, and the channel would stay in the remaining lists. One successful
        // removal is enough for the result removed.
        for (int64_t listId : holding)
            removed = toggleFavorite(listId, channel) == FavResult::removed || removed;
        return removed ? FavResult::removed : FavResult::failed;
    }
    // ensureDefaultFavList can throw, and this function is noexcept; toggleFavorite catches its
    // own errors.
    try {
        int64_t defaultId = ensureDefaultFavList(playlistId);
        return toggleFavorite(defaultId, channel);
    } catch (...) {
        return FavResult::failed;
    }
}

} // namespace ondrel
