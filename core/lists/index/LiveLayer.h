#pragma once

#include "core/lists/groups/GroupTable.h"
#include "core/lists/index/LayerTexts.h"
#include "core/lists/naming/ChannelAliases.h"
#include "core/records/Channel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel {

// One field of every channel of a list, by position, read from the list itself.
template <auto Field>
class ChannelFieldView {
public:
    explicit ChannelFieldView(const std::vector<Channel>& list)
        : list_(&list) {}
    const auto& operator[](size_t i) const { return (*list_)[i].*Field; }
    size_t size() const { return list_->size(); }

private:
    const std::vector<Channel>* list_;
};

// Sort titles and the locale-aware, case-insensitive comparison of channel names.
namespace ListSort {
// The text from its first letter, mark or decimal digit on; unchanged when it has none.
std::string sortTitle(std::string_view text);
// Negative, zero or positive as a sorts before, with or after b; collation of the language,
// "de" when none is given.
int compare(std::string_view a, std::string_view b, const std::optional<std::string>& lang);
} // namespace ListSort

// Per live channel of a playlist, in catalog order: the names and keys that screens, search and
// failover would otherwise work out again and again. Built once per list index, then read-only.
class LiveLayer {
public:
    LiveLayer(std::vector<Channel> channels, const GroupTable& groups, const ChannelAliases& aliases);

    // The index build makes a layer in two steps, so the names that need no group run beside
    // the group decoding: first everything but the television-style titles, then those, once,
    // before the layer is shared.
    struct Untitled {};
    LiveLayer(Untitled, std::vector<Channel> channels, const ChannelAliases& aliases);
    // Keeps the list it is given without copying it; the list must not change afterwards. A
    // channel that `previous` indexed with the same id, name and group, under the same hints and
    // aliases, takes its names and keys from there instead of working them out again.
    LiveLayer(Untitled, std::shared_ptr<const std::vector<Channel>> channels, const ChannelAliases& aliases,
              const LiveLayer* previous = nullptr);
    // The positions refer to the ids in the list.
    LiveLayer(const LiveLayer&) = delete;
    LiveLayer& operator=(const LiveLayer&) = delete;
    // A channel whose names came from `previous` (the layer given above) keeps its title from
    // there too when its group's code is the same in `groups` as in `previousGroups`.
    void addTitles(const GroupTable& groups, const LiveLayer* previous = nullptr,
                   const GroupTable* previousGroups = nullptr);

    // Position of the channel, or -1 when no channel of the same id, name and group was indexed.
    long posOf(const Channel& channel) const;
    long channelPos(const std::string& id) const;
    size_t count() const { return list_->size(); }

    // One dense alphabetical rank per channel, in layer order, for the language ("de" when none).
    std::shared_ptr<const std::vector<int32_t>> azRank(const std::optional<std::string>& lang) const;

    const std::vector<Channel>& list() const { return *list_; }
    // Each channel's name and group title, read from the list itself.
    ChannelFieldView<&Channel::name> names() const { return ChannelFieldView<&Channel::name>(*list_); }
    ChannelFieldView<&Channel::grp> grps() const { return ChannelFieldView<&Channel::grp>(*list_); }
    // Each channel's derived names and keys, by position, kept in one block each.
    const LayerTexts& cleanName() const { return cleanName_; }
    const LayerTexts& tvName() const { return tvName_; }
    const LayerTexts& normName() const { return normName_; }
    const LayerTexts& variantKey() const { return variantKey_; }
    const LayerFamilies& family() const { return family_; }
    int64_t hintsVersion() const { return hintsVersion_; }
    // Stamped at build from a process-wide counter; tells one layer from the next.
    uint64_t serial() const { return serial_; }

    // Layers whose ranks the process-wide rank cache holds (for its tests).
    static size_t cachedRankLayers();

private:
    std::shared_ptr<const std::vector<Channel>> list_;
    std::unordered_map<std::string_view, long> pos_; // keys: the ids in list_
    LayerTexts cleanName_;
    LayerTexts tvName_;
    LayerTexts normName_;
    LayerTexts variantKey_;
    LayerFamilies family_;
    int64_t hintsVersion_ = 0;
    uint64_t serial_ = 0;
    ChannelAliases aliases_; // what the family keys were made with
    // Until the titles are added: each channel's position in the previous layer, or -1.
    std::vector<int32_t> reusedFrom_;
};

} // namespace ondrel
