#include "core/guide/EpgStore.h"

#include <nlohmann/json.hpp>

namespace ondrel {

// The statements of the guide search, in one place. The channel ids are bound as one JSON
// array, so no id is ever part of the statement text.
const char* const EpgStore::searchEndedStatement =
    "SELECT * FROM epg_event WHERE titleNorm LIKE ? AND endSec <= ? AND startSec >= ? AND epgChannelId IN "
    "(SELECT value FROM json_each(?)) ORDER BY startSec DESC LIMIT ?";
const char* const EpgStore::searchEndedAnyStatement =
    "SELECT * FROM epg_event WHERE titleNorm LIKE ? AND endSec <= ? AND startSec >= ? ORDER BY startSec DESC "
    "LIMIT ?";

std::vector<EpgEvent> EpgStore::searchEnded(const std::string& q, int64_t nowSec, int64_t days, int64_t limit,
                                            const std::vector<std::string>& epgIds) {
    if (epgIds.empty()) return {};
    // The query goes into the pattern unchanged: its "%" and "_" act as wildcards.
    const std::string pattern = "%" + q + "%";
    const std::string ids =
        nlohmann::json(epgIds).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return database_.read([&](db::Connection& c) {
        std::vector<EpgEvent> events;
        c.query(
            searchEndedStatement, [&](const db::Row& row) { events.push_back(EpgEvent::fromRow(row)); },
            pattern, nowSec, nowSec - days * 86'400, ids, limit);
        return events;
    });
}

} // namespace ondrel
