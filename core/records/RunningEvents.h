#pragma once

#include "core/records/EpgEvent.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The running programme of many guide channels, at most one per channel: their texts back to
// back in one block, a small record per programme in the order they were read, and beside them
// their positions sorted by guide id. Thousands of channels cost three blocks, not a node or a
// string each, so a replaced set is freed at once without touching the heap's small blocks
// that the main thread draws from; a lookup is a binary search.
class RunningEvents {
    struct Text {
        size_t at = 0;
        uint32_t size = 0;
    };
    struct Packed {
        Text epgChannelId, title, titleNorm, desc;
        int64_t startSec = 0;
        int64_t endSec = 0;
        bool hasDesc = false;
        bool hasArchive = false;
    };

public:
    // Walks the records in guide id order; each step gives a copy of the programme.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = EpgEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = EpgEvent;

        const_iterator() = default;
        const_iterator(const RunningEvents* owner, const uint32_t* at)
            : owner_(owner)
            , at_(at) {}

        EpgEvent operator*() const { return owner_->unpack(owner_->events_[*at_]); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }

    private:
        const RunningEvents* owner_ = nullptr;
        const uint32_t* at_ = nullptr;
    };

    RunningEvents() = default;
    // In any order; of several programmes of one channel the last one given is kept.
    explicit RunningEvents(std::vector<EpgEvent> events);
    // Records of distinct channels in any order, with `order` the position of each, ascending by
    // guide id: as the guide's own answer comes.
    RunningEvents(std::vector<EpgEvent> events, std::vector<uint32_t> order);

    // Absent when the channel has no running programme here.
    std::optional<EpgEvent> find(std::string_view epgChannelId) const;
    bool contains(std::string_view epgChannelId) const { return locate(epgChannelId) != nullptr; }
    size_t count(std::string_view epgChannelId) const { return contains(epgChannelId) ? 1 : 0; }
    // Throws std::out_of_range when the channel has none.
    EpgEvent at(std::string_view epgChannelId) const;

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // In guide id order.
    const_iterator begin() const { return {this, order_.data()}; }
    const_iterator end() const { return {this, order_.data() + order_.size()}; }

    // The same programmes for the same channels, however each holds them.
    friend bool operator==(const RunningEvents& a, const RunningEvents& b);

private:
    // Takes the texts of the given records, which must be distinct channels, in their order.
    void pack(const std::vector<EpgEvent>& events, const std::vector<bool>* kept);
    std::string_view view(Text text) const { return std::string_view(text_).substr(text.at, text.size); }
    EpgEvent unpack(const Packed& p) const;
    const Packed* locate(std::string_view epgChannelId) const;
    static bool same(const RunningEvents& a, const Packed& x, const RunningEvents& b, const Packed& y);

    std::string text_;
    std::vector<Packed> events_;
    std::vector<uint32_t> order_;
};

} // namespace ondrel
