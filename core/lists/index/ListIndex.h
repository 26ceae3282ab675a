#pragma once

#include "core/lists/groups/GroupTable.h"
#include "core/lists/index/LiveLayer.h"
#include "core/lists/naming/ChannelAliases.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ondrel {

// The in-memory snapshot of one playlist's decoded lists: the groups of its three sections and,
// when it has live channels, the per-channel layer. Immutable and shared by every reader.
class ListIndex {
public:
    using Pair = std::pair<std::string, std::string>;
    using Ptr = std::shared_ptr<const ListIndex>;

    ListIndex(int64_t playlistId, int64_t generation, std::shared_ptr<const GroupTable> groups,
              std::shared_ptr<const LiveLayer> live, int64_t signature);

    // Playlist -1, generation 0, no groups, no layer, signature 0, serial 0.
    static const Ptr& empty();

    // Keyed hash of the inputs and the learned hints' version.
    static int64_t signature(const std::vector<Channel>& channels, const std::vector<Pair>& films,
                             const std::vector<Pair>& series);
    // Raw titles of the live groups whose cleaned, stripped title holds the capital token "AR".
    static std::unordered_set<std::string> liveEvidence(const std::vector<Channel>& channels);
    // The live layer keeps the list given, shared with whoever else holds it. Groups and channels
    // that `previous` (an earlier index of the same list) decoded from the same inputs are taken
    // from it; the result equals a build without it.
    static Ptr build(int64_t playlistId, ChannelList channels, const std::vector<Pair>& films,
                     const std::vector<Pair>& series, const ChannelAliases& aliases, int64_t generation,
                     const ListIndex* previous = nullptr);

    int64_t playlistId() const { return playlistId_; }
    int64_t generation() const { return generation_; }
    // Tells one index from the next; stamped from a process-wide counter, never reused.
    uint64_t serial() const { return serial_; }
    const GroupTable& groups() const { return *groups_; }
    const std::shared_ptr<const GroupTable>& groupsPtr() const { return groups_; }
    const std::shared_ptr<const LiveLayer>& live() const { return live_; }
    int64_t signature() const { return signature_; }

    GroupTable::Ptr group(int section, const std::optional<std::string>& key) const {
        return groups_->group(section, key);
    }
    const std::vector<GroupTable::Ptr>& groups(int section) const { return groups_->groups(section); }

private:
    struct EmptyTag {};
    explicit ListIndex(EmptyTag);

    int64_t playlistId_ = -1;
    int64_t generation_ = 0;
    uint64_t serial_ = 0;
    std::shared_ptr<const GroupTable> groups_;
    std::shared_ptr<const LiveLayer> live_;
    int64_t signature_ = 0;
};

} // namespace ondrel
