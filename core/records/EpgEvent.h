#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// One guide programme; stored by the guide, not the catalog.
struct EpgEvent {
    std::string epgChannelId{};
    int64_t startSec = 0;
    int64_t endSec = 0;
    std::string title{};
    std::string titleNorm{};
    std::optional<std::string> desc{};
    bool hasArchive = false;

    // "<epgChannelId>@<startSec>": two programmes of one channel starting together are one.
    std::string identity() const { return epgChannelId + "@" + std::to_string(startSec); }

    static EpgEvent fromRow(const db::Row& row);

    friend bool operator==(const EpgEvent&, const EpgEvent&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::EpgEvent> {
    size_t operator()(const ondrel::EpgEvent& e) const {
        return ondrel::detail::RecordHasher()
            .add(e.epgChannelId)
            .add(e.startSec)
            .add(e.endSec)
            .add(e.title)
            .add(e.titleNorm)
            .add(e.desc)
            .add(e.hasArchive)
            .value();
    }
};
