#pragma once

#include "core/lists/index/WildcardIndex.h"
#include "core/records/Channel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel {

// The copies of every channel of one playlist: channels that share the variant key (region
// and normalised name, adult channels apart), that share a guide id as well as the key, or
// whose wildcard name matches. Immutable once built, cheap to copy; separators are never
// copies.
class VariantIndex {
public:
    // Knows no channel.
    VariantIndex();
    explicit VariantIndex(std::vector<Channel> channels);
    explicit VariantIndex(std::shared_ptr<const std::vector<Channel>> channels);

    // The copies of a channel, without itself: those by guide id, then by key, then by mask.
    std::vector<Channel> duplicates(const Channel& channel) const;
    // "a|" and the variant key for an adult channel or one of an adult group, else the key.
    static std::string variantKey(const Channel& channel);

    bool isEmpty() const;

private:
    using Positions = std::vector<uint32_t>;
    // Views into the channels and keys that the same value owns.
    using Groups = std::unordered_map<std::string_view, Positions>;
    struct Data {
        std::shared_ptr<const std::vector<Channel>> channels;
        std::vector<std::string> keys; // by position; empty for a separator
        Groups byKey;
        Groups byEpg;
        std::optional<ChannelVariant::MaskIndex<const Channel*>> mask;
    };
    static std::shared_ptr<const Data> build(std::shared_ptr<const std::vector<Channel>> channels);
    static std::string maskScope(const Channel& channel);

    std::shared_ptr<const Data> data_;
};

} // namespace ondrel
