#include "core/guide/EpgStore.h"

#include <nlohmann/json.hpp>

namespace ondrel {

// The statements of the guide search, in one place. The channel ids are bound as one JSON
// array, so no id is ever part of the statement text.
const char* const EpgStore::searchEndedStatement =
    "SELECT * FROM epg_event WHERE titleNorm LIKE ? AND endSec <= ? AND startSec >= ? AND epgChannelId IN "
    "(SELECT value FROM json_each(?)) ORDER BY startSec DESC LIMIT ?";
// The same walk over the search index: the titles and times are tested in the index, and only
// the rows that match are read. While an import rebuilds the index the statement above runs.
const char* const EpgStore::searchEndedIndexedStatement =
    "SELECT * FROM epg_event INDEXED BY index_epg_event_search WHERE titleNorm LIKE ? AND endSec <= ? AND "
    "startSec >= ? AND epgChannelId IN (SELECT value FROM json_each(?)) ORDER BY startSec DESC LIMIT ?";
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
    const auto search = [&](const char* statement) {
        return database_.read([&](db::Connection& c) {
            std::vector<EpgEvent> events;
            c.query(
                statement, [&](const db::Row& row) { events.push_back(EpgEvent::fromRow(row)); }, pattern,
                nowSec, nowSec - days * 86'400, ids, limit);
            return events;
        });
    };
    try {
        return search(searchEndedIndexedStatement);
    } catch (const db::DbError&) {
        // The index is missing during an import's bulk load; the plain walk gives the same rows.
        return search(searchEndedStatement);
    }
}

} // namespace ondrel
