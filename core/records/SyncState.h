#pragma once

#include <cstdint>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// The stored state of one synced section ("live", "vod", "series") or representative
// marker ("vodRep", "seriesRep") of a playlist.
struct SyncState {
    int64_t playlistId = 0;
    std::string kind{};
    int64_t bodyFp = 0;
    int64_t rowCount = 0;
    int64_t updatedAtMs = 0;

    static SyncState fromRow(const db::Row& row);

    friend bool operator==(const SyncState&, const SyncState&) = default;
};

} // namespace ondrel
