#include "core/base/ParallelSlices.h"
#include "core/guide/EpgStore.h"

#include <algorithm>
#include <iterator>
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

namespace {

// The guide channels of one slice are searched on one reader; a few slices at most, so a
// search leaves readers to the other reads of its screen.
constexpr size_t kMaxSlices = 3;

// The statement's order: latest start first; among equal starts the guide ids descending, as
// its walk over the ids in reverse gives them (one guide channel has one programme per start).
bool before(const EpgEvent& a, const EpgEvent& b) {
    return a.startSec != b.startSec ? a.startSec > b.startSec : a.epgChannelId > b.epgChannelId;
}

} // namespace

std::vector<EpgEvent> EpgStore::searchEnded(const std::string& q, int64_t nowSec, int64_t days, int64_t limit,
                                            const std::vector<std::string>& epgIds) {
    if (epgIds.empty()) return {};
    // The query goes into the pattern unchanged: its "%" and "_" act as wildcards.
    const std::string pattern = "%" + q + "%";
    std::vector<std::string> ids = epgIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const auto search = [&](const char* statement, const std::vector<std::string>& slice) {
        const std::string bound =
            nlohmann::json(slice).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return database_.read([&](db::Connection& c) {
            std::vector<EpgEvent> events;
            c.query(
                statement, [&](const db::Row& row) { events.push_back(EpgEvent::fromRow(row)); }, pattern,
                nowSec, nowSec - days * 86'400, bound, limit);
            return events;
        });
    };
    const auto searchSlice = [&](const std::vector<std::string>& slice) {
        try {
            return search(searchEndedIndexedStatement, slice);
        } catch (const db::DbError&) {
            // The index is missing during an import's bulk load; the plain walk gives the same rows.
            return search(searchEndedStatement, slice);
        }
    };
    const size_t slices = std::min(sliceCount(ids.size(), searchIdsPerSlice), kMaxSlices);
    if (slices <= 1) return searchSlice(ids);
    // Each slice gives its own first `limit` in the statement's order; the first `limit` of
    // them all are the statement's rows over every id.
    std::vector<std::vector<EpgEvent>> found(slices);
    runSlices(slices, [&](size_t k) {
        const auto from = ids.begin() + static_cast<std::ptrdiff_t>(ids.size() * k / slices);
        const auto to = ids.begin() + static_cast<std::ptrdiff_t>(ids.size() * (k + 1) / slices);
        found[k] = searchSlice(std::vector<std::string>(from, to));
    });
    std::vector<EpgEvent> events;
    for (std::vector<EpgEvent>& part : found)
        std::move(part.begin(), part.end(), std::back_inserter(events));
    std::sort(events.begin(), events.end(), before);
    if (limit >= 0 && events.size() > static_cast<size_t>(limit)) events.resize(static_cast<size_t>(limit));
    return events;
}

} // namespace ondrel
