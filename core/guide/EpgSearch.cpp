#include "core/base/ParallelSlices.h"
#include "core/guide/EpgStore.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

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
// The keys of the same walk, read from the search index alone and ordered in it; the rows
// themselves are read afterwards for the kept keys only.
const char* const EpgStore::searchEndedKeysStatement =
    "SELECT id, startSec, epgChannelId FROM epg_event INDEXED BY index_epg_event_search WHERE titleNorm LIKE "
    "? "
    "AND endSec <= ? AND startSec >= ? AND epgChannelId IN (SELECT value FROM json_each(?)) ORDER BY "
    "startSec "
    "DESC, epgChannelId DESC LIMIT ?";
const char* const EpgStore::searchEndedAnyStatement =
    "SELECT * FROM epg_event WHERE titleNorm LIKE ? AND endSec <= ? AND startSec >= ? ORDER BY startSec DESC "
    "LIMIT ?";

namespace {

constexpr const char* kRowsByIds = "SELECT * FROM epg_event WHERE id IN (SELECT value FROM json_each(?))";

// The guide channels of one slice are searched on one reader; a few slices at most, so a
// search leaves readers to the other reads of its screen.
constexpr size_t kMaxSlices = 3;

// The statement's order: latest start first; among equal starts the guide ids descending, as
// its walk over the ids in reverse gives them (one guide channel has one programme per start).
bool before(const EpgEvent& a, const EpgEvent& b) {
    return a.startSec != b.startSec ? a.startSec > b.startSec : a.epgChannelId > b.epgChannelId;
}

// One programme found in the search index.
struct Key {
    int64_t id;
    int64_t startSec;
    std::string epgChannelId;
};

bool keyBefore(const Key& a, const Key& b) {
    return a.startSec != b.startSec ? a.startSec > b.startSec : a.epgChannelId > b.epgChannelId;
}

// Each slice gives its own first `limit` in the statement's order; the first `limit` of them
// all are the statement's rows over every id.
template <class T, class Before>
std::vector<T> joined(std::vector<std::vector<T>>& found, int64_t limit, Before before) {
    std::vector<T> all;
    for (std::vector<T>& part : found)
        std::move(part.begin(), part.end(), std::back_inserter(all));
    if (found.size() > 1) std::sort(all.begin(), all.end(), before);
    if (limit >= 0 && all.size() > static_cast<size_t>(limit)) all.resize(static_cast<size_t>(limit));
    return all;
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
    const auto bound = [](const auto& values) {
        return nlohmann::json(values).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const size_t slices =
        std::max<size_t>(1, std::min(sliceCount(ids.size(), searchIdsPerSlice), kMaxSlices));
    const auto slice = [&](size_t k) {
        const auto from = ids.begin() + static_cast<std::ptrdiff_t>(ids.size() * k / slices);
        const auto to = ids.begin() + static_cast<std::ptrdiff_t>(ids.size() * (k + 1) / slices);
        return std::vector<std::string>(from, to);
    };
    // The statement over each slice of the ids, on a reader of its own; a row becomes make(row).
    const auto inSlices = [&](const char* statement, const auto& make) {
        using Found = std::vector<decltype(make(std::declval<const db::Row&>()))>;
        const auto work = [&](const std::vector<std::string>& part) {
            const std::string guides = bound(part);
            return database_.read([&](db::Connection& c) {
                Found out;
                c.query(
                    statement, [&](const db::Row& row) { out.push_back(make(row)); }, pattern, nowSec,
                    nowSec - days * 86'400, guides, limit);
                return out;
            });
        };
        std::vector<Found> found(slices);
        if (slices == 1)
            found[0] = work(ids);
        else
            runSlices(slices, [&](size_t k) { found[k] = work(slice(k)); });
        return found;
    };
    try {
        // The matching programmes are tested and ordered in the search index; a full row is
        // read only for the kept ones, not for every match the order has to see.
        std::vector<std::vector<Key>> found = inSlices(searchEndedKeysStatement, [](const db::Row& row) {
            return Key{row.int64At(0), row.int64At(1), row.optTextAt(2).value_or(std::string())};
        });
        const std::vector<Key> keys = joined(found, limit, keyBefore);
        if (keys.empty()) return {};
        std::vector<int64_t> rowIds;
        rowIds.reserve(keys.size());
        for (const Key& key : keys)
            rowIds.push_back(key.id);
        std::unordered_map<int64_t, EpgEvent> rows = database_.read([&](db::Connection& c) {
            std::unordered_map<int64_t, EpgEvent> byId;
            byId.reserve(rowIds.size());
            c.query(
                kRowsByIds,
                [&](const db::Row& row) { byId.emplace(row.int64("id"), EpgEvent::fromRow(row)); },
                nlohmann::json(rowIds).dump());
            return byId;
        });
        std::vector<EpgEvent> events;
        events.reserve(keys.size());
        // A programme an import removed between the two reads is left out.
        for (const Key& key : keys)
            if (auto it = rows.find(key.id); it != rows.end()) events.push_back(std::move(it->second));
        return events;
    } catch (const db::DbError&) {
        // The index is missing during an import's bulk load; the plain walk gives the same rows.
    }
    std::vector<std::vector<EpgEvent>> found = inSlices(searchEndedStatement, EpgEvent::fromRow);
    return joined(found, limit, before);
}

} // namespace ondrel
