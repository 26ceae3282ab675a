/*
 * Builds lookup tables over one playlist and answers which channels are copies of a given one.
 * `build` makes a single pass that files each channel's position under its key and its guide id,
 * adds a wildcard index when some name needs it, and freezes the result behind a shared pointer.
 * `duplicates` then walks the tables in turn, with one set of taken ids across them so that a
 * channel is listed once.
 */
#include "core/session/copies/VariantIndex.h"

#include "core/lists/index/LI.h"
#include "core/lists/naming/ChannelVariant.h"

#include <unordered_set>

namespace ondrel {
namespace {

constexpr std::string_view kAdultPrefix = "a|";

// The variant key ends with its name words: nothing after the last "|" means no words.
bool hasNameWords(std::string_view key) {
    // A key such as "a|" would otherwise gather channels that have no name in common.
    return !key.empty() && key.back() != '|';
}

std::string prefixed(bool adult, std::string key) {
    if (adult) key.insert(0, kAdultPrefix);
    return key;
}

void keepGroupsOfTwo(std::unordered_map<std::string_view, std::vector<uint32_t>>& groups) {
    // A channel alone in its group has no copy to find, and dropping such groups lets `isEmpty`
    // report a playlist without copies.
    std::erase_if(groups, [](const auto& entry) { return entry.second.size() < 2; });
}

} // namespace

VariantIndex::VariantIndex()
    : data_(std::make_shared<const Data>()) {}

VariantIndex::VariantIndex(std::vector<Channel> channels)
    : VariantIndex(std::make_shared<const std::vector<Channel>>(std::move(channels))) {}

VariantIndex::VariantIndex(std::shared_ptr<const std::vector<Channel>> channels)
    : data_(build(std::move(channels))) {}

std::string VariantIndex::variantKey(const Channel& channel) {
    // `build` composes the same key with the group's answer cached. The two must agree, or
    // `duplicates` looks up keys that were never filed.
    return prefixed(LI::adultCh(channel), LI::variantKey(channel));
}

std::string VariantIndex::maskScope(const Channel& channel) {
    return prefixed(LI::adultCh(channel), ChannelVariant::regionKey(channel.name, channel.grp));
}

bool VariantIndex::isEmpty() const {
    return data_->byKey.empty() && data_->byEpg.empty() && !data_->mask;
}

std::shared_ptr<const VariantIndex::Data>
VariantIndex::build(std::shared_ptr<const std::vector<Channel>> channels) {
    auto data = std::make_shared<Data>();
    data->channels = std::move(channels);
    const std::vector<Channel>& all = *data->channels;
    // Sized once, before any view is taken: `byKey` holds views into these strings, and growing
    // the vector later could move them and leave the views dangling.
    data->keys.resize(all.size());
    // Channels of one group share its adult mark: asked once per group.
    std::unordered_map<std::string_view, bool> adultGroups;
    bool anyMask = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Channel& c = all[i];
        // The skipped entry keeps its empty key, so positions in `keys` and `channels` stay
        // aligned.
        if (c.isSeparator) continue;
        bool adult = c.adult;
        if (!adult && c.grp) {
            // The false is a placeholder, replaced on the next line when the group is new.
            auto [at, added] = adultGroups.try_emplace(*c.grp, false);
            if (added) at->second = LI::adultGrp(c.grp);
            adult = at->second;
        }
        data->keys[i] = prefixed(adult, LI::variantKey(c));
        const auto position = static_cast<uint32_t>(i);
        if (hasNameWords(data->keys[i])) data->byKey[data->keys[i]].push_back(position);
        if (c.epgChannelId && !c.epgChannelId->empty()) data->byEpg[*c.epgChannelId].push_back(position);
        anyMask = anyMask || c.name.find('*') != std::string::npos;
    }
    keepGroupsOfTwo(data->byKey);
    keepGroupsOfTwo(data->byEpg);
    if (anyMask) {
        // These pointers, like the views in `byEpg`, point into the channel vector, which
        // `data->channels` keeps alive as long as the index.
        std::vector<const Channel*> named;
        named.reserve(all.size());
        for (const Channel& c : all)
            if (!c.isSeparator) named.push_back(&c);
        ChannelVariant::MaskIndex<const Channel*> mask(
            std::move(named), [](const Channel* c) { return c->name; },
            [](const Channel* c) { return maskScope(*c); });
        if (!mask.isEmpty()) data->mask.emplace(std::move(mask));
    }
    return data;
}

std::vector<Channel> VariantIndex::duplicates(const Channel& channel) const {
    const Data& d = *data_;
    // A default-constructed index has no channel list at all.
    if (!d.channels) return {};
    const std::vector<Channel>& all = *d.channels;
    const std::string key = variantKey(channel);
    // Starting with the channel's own id keeps it out of its copies. An id found by several walks
    // stays where the first one put it.
    std::unordered_set<std::string_view> taken{channel.id};
    std::vector<Channel> out;
    const auto walk = [&](const Groups& groups, std::string_view at, bool sameKeyOnly) {
        const auto found = groups.find(at);
        if (found == groups.end()) return;
        for (const uint32_t i : found->second) {
            const Channel& candidate = all[i];
            // A shared guide id alone never makes a copy.
            if (sameKeyOnly && d.keys[i] != key) continue;
            if (taken.insert(candidate.id).second) out.push_back(candidate);
        }
    };
    // This walk compares whole keys, so channels without name words can still be copies through a
    // shared guide id, though `byKey` never lists them.
    if (channel.epgChannelId) walk(d.byEpg, *channel.epgChannelId, true);
    if (hasNameWords(key)) walk(d.byKey, key, false);
    if (d.mask)
        for (const Channel* match :
             d.mask->matches(&channel, [&](const Channel* c) { return c->id == channel.id; }))
            if (!match->isSeparator && taken.insert(match->id).second) out.push_back(*match);
    return out;
}

} // namespace ondrel
