#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// What the guide sync remembers of a playlist's last check.
struct EpgFetchState {
    int64_t playlistId = 0;
    std::optional<std::string> etag;         // "ETag" of the last complete download, verbatim
    std::optional<std::string> lastModified; // "Last-Modified" of the last complete download, verbatim
    int64_t lastUpdateMs = 0;                // device ms of the last successful check; 0 after a reset
    int64_t lastEventCount = 0;              // programmes written by the last complete import

    static EpgFetchState fromRow(const db::Row& row);

    friend bool operator==(const EpgFetchState&, const EpgFetchState&) = default;
};

} // namespace ondrel
