/*
 * Brings the catalog's panel rows in line with one delivery, in three passes over a shared merge
 * key. Panel rows whose key was not delivered are deleted first, the remaining ones are then
 * indexed by key, and each delivered entry finally updates its indexed row or adds a new one. The
 * ids touched on the way are collected in the result, together with the id to use as default.
 */
#include "core/sources/panel/PanelListSync.h"

#include "core/catalog/CatalogStore.h"
#include "core/sources/xtream/XtreamClient.h"

#include <map>
#include <set>
#include <string>

namespace ondrel {
namespace {

std::string mergeKey(const std::string& type, const std::string& url,
                     const std::optional<std::string>& user) {
    // A missing user name gives the same key as an empty one: an M3U list at address u without a
    // user becomes "M3U|u|".
    return type + "|" + url + "|" + user.value_or("");
}

std::string mergeKey(const PanelList& list) {
    return mergeKey(list.type, list.url, list.user);
}
std::string mergeKey(const Playlist& row) {
    return mergeKey(row.type, row.url, row.username);
}

} // namespace

PanelSyncResult PanelListSync::apply(const std::vector<PanelList>& lists, CatalogStore& store, int64_t now) {
    PanelSyncResult result;
    std::set<std::string> delivered;
    for (const PanelList& list : lists)
        delivered.insert(mergeKey(list));

    for (const Playlist& row : store.playlists()) {
        if (!row.fromPanel || !row.id || delivered.contains(mergeKey(row))) continue;
        store.deletePlaylist(*row.id);
        result.removedIds.push_back(*row.id);
    }

    std::map<std::string, Playlist> index; // the later row in id order wins a shared key
    // Read again after the deletions, so no index entry can stand for a row that is gone.
    for (const Playlist& row : store.playlists())
        if (row.fromPanel) index[mergeKey(row)] = row;

    std::optional<int64_t> firstId;
    std::optional<int64_t> defaultId;
    for (const PanelList& list : lists) {
        const std::string key = mergeKey(list);
        std::optional<int64_t> id;
        if (const auto found = index.find(key); found != index.end() && found->second.id) {
            id = found->second.id;
            if (store.adoptPanelChanges(found->second, list.name, list.pass, XtreamClient::pathSegment))
                result.updatedIds.push_back(*id);
        } else {
            Playlist row{.name = list.name,
                         .type = list.type,
                         .url = list.url,
                         .username = list.user,
                         .password = list.pass,
                         .enabled = true,
                         .fromPanel = true,
                         .createdAt = now};
            id = store.addPlaylist(row);
            // Read back so a later entry with the same key compares against what was stored.
            if (const auto added = store.playlist(*id)) {
                index[key] = *added;
            } else {
                index.erase(key);
            }
            result.addedIds.push_back(*id);
        }
        if (!firstId) firstId = id;
        if (list.isDefault && !defaultId) defaultId = id;
    }
    // The first entry marked as default wins, and without a mark the first delivered entry does;
    // an empty delivery leaves the default unset.
    result.defaultId = defaultId ? defaultId : firstId;
    return result;
}

} // namespace ondrel
