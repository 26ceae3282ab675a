#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

class CatalogStore;

// (group title, item name) of one section, in row order.
using GroupNamePairs = std::vector<std::pair<std::optional<std::string>, std::string>>;

// What the catalog's hints refresh needs of the group decoder's process-wide hint state.
// The decoder implements it; every call takes the state's own lock and returns.
class GroupHintState {
public:
    virtual ~GroupHintState() = default;

    // The learned hints of one section; the prefix of a name is its leading label prefix.
    virtual std::map<std::string, std::string> deriveHints(const GroupNamePairs& pairs) = 0;
    // The signature stored under "<kind>|<playlistId>", if any.
    virtual std::optional<int64_t> signature(const std::string& key) = 0;
    // Stores the signature under the key and forgets the keys of the same kind for other
    // playlists: the kind holds one hint map, so only its last playlist's signature stays valid.
    virtual void storeSignature(const std::string& kind, const std::string& key, int64_t signature) = 0;
    virtual void setHints(const std::string& kind, const std::map<std::string, std::string>& hints) = 0;
    // Schedules a rebuild or reuse of the playlist's list index; returns at once.
    virtual void reloadListIndex(CatalogStore& store, int64_t playlistId) = 0;
};

} // namespace ondrel
