#pragma once

#include "core/records/EpgEvent.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace ondrel {

// The running programme of many guide channels, at most one per channel: one block of records
// in the order they were read, and beside it their positions sorted by guide id. Thousands of
// channels cost one block, not a node and a key copy each; a lookup is a binary search; and the
// records are neither moved into id order nor freed out of the order they were made in.
class RunningEvents {
public:
    // Walks the records in guide id order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EpgEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = const EpgEvent*;
        using reference = const EpgEvent&;

        const_iterator() = default;
        const_iterator(const EpgEvent* events, const uint32_t* at)
            : events_(events)
            , at_(at) {}

        reference operator*() const { return events_[*at_]; }
        pointer operator->() const { return &events_[*at_]; }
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
        const EpgEvent* events_ = nullptr;
        const uint32_t* at_ = nullptr;
    };

    RunningEvents() = default;
    // In any order; of several programmes of one channel the last one given is kept.
    explicit RunningEvents(std::vector<EpgEvent> events);
    // Records of distinct channels in any order, with `order` the position of each, ascending by
    // guide id: as the guide's own answer comes.
    RunningEvents(std::vector<EpgEvent> events, std::vector<uint32_t> order);

    // Null when the channel has no running programme here.
    const EpgEvent* find(std::string_view epgChannelId) const;
    bool contains(std::string_view epgChannelId) const { return find(epgChannelId) != nullptr; }
    size_t count(std::string_view epgChannelId) const { return contains(epgChannelId) ? 1 : 0; }
    // Throws std::out_of_range when the channel has none.
    const EpgEvent& at(std::string_view epgChannelId) const;

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // In guide id order.
    const_iterator begin() const { return {events_.data(), order_.data()}; }
    const_iterator end() const { return {events_.data(), order_.data() + order_.size()}; }

    // The same programmes for the same channels, however each holds them.
    friend bool operator==(const RunningEvents& a, const RunningEvents& b);

private:
    std::vector<EpgEvent> events_;
    std::vector<uint32_t> order_;
};

} // namespace ondrel
