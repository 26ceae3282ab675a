#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/RecordHash.h"

#include <functional>
#include <string>

namespace ondrel {

// An ended programme and the channel whose archive replays it.
struct ArchiveHit {
    EpgEvent event{};
    Channel channel{};

    // "<channel id>|<start in Unix seconds>".
    std::string id() const { return channel.id + "|" + std::to_string(event.startSec); }

    friend bool operator==(const ArchiveHit&, const ArchiveHit&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::ArchiveHit> {
    size_t operator()(const ondrel::ArchiveHit& hit) const {
        return ondrel::detail::RecordHasher().add(hit.event).add(hit.channel).value();
    }
};
