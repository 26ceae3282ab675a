#pragma once

#include "core/records/Channel.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ondrel {

// A list of channels that is never changed once made, so everyone who reads it (the shown list,
// the list index, a live session) holds the same one instead of a copy.
class ChannelList {
public:
    using Shared = std::shared_ptr<const std::vector<Channel>>;

    ChannelList() = default;
    ChannelList(std::vector<Channel> channels) // NOLINT(google-explicit-constructor)
        : list_(std::make_shared<const std::vector<Channel>>(std::move(channels))) {}
    explicit ChannelList(Shared channels)
        : list_(std::move(channels)) {}

    const std::vector<Channel>& all() const { return list_ ? *list_ : none(); }
    operator const std::vector<Channel>&() const { return all(); } // NOLINT(google-explicit-constructor)
    // Null for a list made empty.
    const Shared& shared() const { return list_; }

    std::vector<Channel>::const_iterator begin() const { return all().begin(); }
    std::vector<Channel>::const_iterator end() const { return all().end(); }
    size_t size() const { return all().size(); }
    bool empty() const { return all().empty(); }
    const Channel& operator[](size_t i) const { return all()[i]; }
    const Channel& front() const { return all().front(); }
    const Channel& back() const { return all().back(); }

    friend bool operator==(const ChannelList& a, const ChannelList& b) {
        return a.list_ == b.list_ || a.all() == b.all();
    }

private:
    static const std::vector<Channel>& none() {
        static const std::vector<Channel> list;
        return list;
    }
    Shared list_;
};

} // namespace ondrel
