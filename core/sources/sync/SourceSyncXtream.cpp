#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/json/JsonStream.h"
#include "core/sources/sync/SectionRows.h"
#include "core/sources/sync/SourceSync.h"
#include "core/sources/xtream/XtreamCatalog.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/sources/xtream/XtreamParseMemo.h"
#include "core/trace/Trace.h"

#include <set>
#include <unordered_map>

namespace ondrel {

namespace {

// Every so many objects the memo knows, one is decoded all the same and compared with what
// the memo says, so that a parser changed without raising the memo version is noticed.
constexpr int64_t kSampleEvery = 512;

// The memo disagreed with a decoded sample: the section runs again without it.
struct StaleMemo {};

// Rewriting a memo costs about as much as decoding a sixteenth of the objects again, so a
// memo that still knew nearly every object is kept as it is; the objects it misses are only
// decoded again until it is rewritten.
bool memoWorthWriting(bool hadMemo, int64_t objects, int64_t misses) {
    return !hadMemo || misses * 16 >= objects;
}

// The memo of a section, when one exists for this context; a memo only saves work, so a
// failing read counts as none.
std::optional<XtreamParseMemo> loadMemo(db::Database& pool, int64_t playlistId, const std::string& kind,
                                        uint64_t context) noexcept {
    try {
        return pool.read([&](db::Connection& c) -> std::optional<XtreamParseMemo> {
            std::optional<XtreamParseMemo> memo;
            c.query(
                "SELECT context, body FROM xtream_memo WHERE playlistId = ? AND kind = ?",
                [&](const db::Row& row) {
                    if (static_cast<uint64_t>(row.int64("context")) == context)
                        memo = XtreamParseMemo::read(row.blob("body"));
                },
                playlistId, kind);
            return memo;
        });
    } catch (...) {
        return std::nullopt;
    }
}

// After the section's own write, in a write of its own: the memo only records what a parse
// gives, true whatever became of the rows, so it need not commit with them, and the section's
// rows are no longer held while it is written. A failure only costs the next sync its savings.
void storeMemo(db::Database& pool, int64_t playlistId, const std::string& kind, uint64_t context,
               std::string body) noexcept {
    try {
        pool.write([&](db::Connection& c) {
            c.run("INSERT OR REPLACE INTO xtream_memo (playlistId, kind, context, body) VALUES (?, ?, ?, "
                  "CAST(? AS BLOB))",
                  playlistId, kind, static_cast<int64_t>(context), body);
        });
    } catch (const std::exception& error) {
        trace::log("SENKRON liste=" + std::to_string(playlistId) + " bolum=" + kind +
                   " hata=" + trace::maskUrl(error.what()));
    } catch (...) {
        // Only standard exceptions carry a text; the next sync parses in full either way.
    }
}

template <class T, class Decode>
std::optional<T> decodeResult(std::string_view result, Decode decode) {
    try {
        return decode(result);
    } catch (const std::out_of_range&) {
        throw StaleMemo{};
    }
}

// The live streams of the body in list order with the facts of their names, each decoded
// only when the memo does not know it; what every object gave goes into `next`.
struct LiveList {
    std::vector<XtreamLiveRaw> items;
    std::vector<XtreamNameFacts> facts;
    int64_t objects = 0;
    int64_t misses = 0; // objects the memo did not know
};

LiveList liveItems(const XtreamRawCatalog& raw, const XtreamCategoryIndex& index, const XtreamParseMemo* memo,
                   XtreamParseMemo::Builder& next) {
    LiveList list;
    int64_t hits = 0;
    JsonStream::forEachObjectText(raw.streams().file, [&](int64_t n, std::string_view bytes) {
        ++list.objects;
        const uint64_t key = XtreamMemo::objectKey(bytes);
        std::optional<XtreamMemo::LiveResult> known;
        const std::optional<std::string_view> stored = memo ? memo->find(key) : std::nullopt;
        if (!stored) ++list.misses;
        if (stored) {
            known = decodeResult<XtreamMemo::LiveResult>(*stored, XtreamMemo::decodeLive);
            // The default number is the object's place in this list.
            if (!known->item.numGiven) known->item.raw.num = n + 1;
            if (++hits % kSampleEvery != 0) {
                next.add(key, *stored);
                list.items.push_back(std::move(known->item.raw));
                list.facts.push_back(std::move(known->facts));
                return;
            }
        }
        std::optional<XtreamCatalog::LiveItem> item =
            XtreamCatalog::liveItem(JsonStream::parseObject(bytes, n), n, index);
        if (!item) {
            if (known) throw StaleMemo{};
            return;
        }
        XtreamMemo::LiveResult live{.item = std::move(*item), .facts = {}};
        live.facts = XtreamClient::nameFacts(live.item.raw);
        if (known && *known != live) throw StaleMemo{};
        next.add(key, XtreamMemo::encode(live));
        list.items.push_back(std::move(live.item.raw));
        list.facts.push_back(std::move(live.facts));
    });
    return list;
}

template <class R>
std::optional<R> itemOf(const nlohmann::json& object, int64_t n, const XtreamCatalog::ItemParse& parse);
template <>
std::optional<Vod> itemOf<Vod>(const nlohmann::json& object, int64_t n,
                               const XtreamCatalog::ItemParse& parse) {
    return XtreamCatalog::vodItem(object, n, parse);
}
template <>
std::optional<Series> itemOf<Series>(const nlohmann::json& object, int64_t n,
                                     const XtreamCatalog::ItemParse& parse) {
    return XtreamCatalog::seriesItem(object, n, parse);
}

// Hands the film or series rows of the body to the writer, decoding an object only when the
// memo does not know it or its row is to be written. `onRow` sees every row's id and
// provider time.
struct WalkCounts {
    int64_t objects = 0;
    int64_t misses = 0; // objects the memo did not know
};

template <class R>
void walkItems(const XtreamRawCatalog& raw, const XtreamCatalog::ItemParse& parse,
               const XtreamParseMemo* memo, XtreamParseMemo::Builder& next, WalkCounts& counts,
               const std::function<void(const std::string& id, int64_t added)>& onRow,
               const std::function<bool(std::string_view, int64_t)>& wanted,
               const std::function<void(const CatalogWriter::SourceRow<R>&)>& take) {
    int64_t hits = 0;
    JsonStream::forEachObjectText(raw.streams().file, [&](int64_t n, std::string_view bytes) {
        ++counts.objects;
        const uint64_t key = XtreamMemo::objectKey(bytes);
        std::optional<XtreamMemo::ItemResult> known;
        const std::optional<std::string_view> stored = memo ? memo->find(key) : std::nullopt;
        if (!stored) ++counts.misses;
        if (stored) {
            known = decodeResult<XtreamMemo::ItemResult>(*stored, XtreamMemo::decodeItem);
            const bool sample = ++hits % kSampleEvery == 0;
            if (!sample && !wanted(known->id, known->hash)) {
                onRow(known->id, known->added);
                next.add(key, *stored);
                take(CatalogWriter::SourceRow<R>{.id = known->id, .hash = known->hash});
                return;
            }
        }
        std::optional<R> row = itemOf<R>(JsonStream::parseObject(bytes, n), n, parse);
        if (!row) {
            if (known) throw StaleMemo{};
            return;
        }
        XtreamMemo::ItemResult result{.id = row->id, .hash = section_rows::hashOf(*row), .added = row->added};
        if (known && *known != result) throw StaleMemo{};
        onRow(result.id, result.added);
        next.add(key, XtreamMemo::encode(result));
        take(CatalogWriter::SourceRow<R>{.id = result.id, .hash = result.hash, .row = &*row});
    });
}

} // namespace

Delta SourceSync::writeXtreamLive(const Playlist& playlist, const XtreamServer& server, XtreamRawCatalog raw,
                                  int64_t fingerprint, std::vector<IdHash> stored) {
    const int64_t pid = *playlist.id;
    const XtreamCategoryIndex index = XtreamCatalog::categories(raw.categories());
    const uint64_t context = XtreamMemo::context("live", pid, server, raw.categories());
    std::optional<XtreamParseMemo> memo = loadMemo(store_.pool(), pid, "live", context);
    XtreamParseMemo::Builder next;
    LiveList list;
    bool used = memo.has_value();
    try {
        list = liveItems(raw, index, memo ? &*memo : nullptr, next);
    } catch (const StaleMemo&) {
        next = {};
        used = false;
        list = liveItems(raw, index, nullptr, next);
    }
    raw.close();
    memo.reset();
    const bool rewrite = memoWorthWriting(used, list.objects, list.misses);
    Delta delta;
    bool wrote = false;
    {
        const std::vector<Channel> rows =
            XtreamCatalog::liveChannels(server, pid, std::move(list.items), aliases(), std::move(list.facts));
        // Runs only when the rows' write goes through.
        delta = writeLive(
            playlist, fingerprint, rows, [&](db::Connection&) { wrote = true; }, &stored);
    }
    if (wrote && rewrite) storeMemo(store_.pool(), pid, "live", context, next.finish());
    return delta;
}

template <class R>
Delta SourceSync::writeXtreamItems(const Section<R>& section, const XtreamServer& server,
                                   XtreamRawCatalog raw, const std::vector<IdHash>* stored) {
    const int64_t pid = section.playlistId;
    const XtreamCategoryIndex index = XtreamCatalog::categories(raw.categories());
    const XtreamCatalog::ItemParse parse = std::is_same_v<R, Vod>
                                               ? XtreamCatalog::vodParse(server, pid, index)
                                               : XtreamCatalog::seriesParse(server, pid, index);
    const uint64_t context = XtreamMemo::context(section.table, pid, server, raw.categories());
    std::optional<XtreamParseMemo> memo = loadMemo(store_.pool(), pid, section.table, context);

    // Stale series details are those of known series whose provider time grew.
    std::unordered_map<std::string, int64_t> addedBefore;
    if constexpr (std::is_same_v<R, Series>) {
        store_.pool().read([&](db::Connection& c) {
            c.query(
                // In table order, as idHashes reads it.
                "SELECT id, added FROM series WHERE +playlistId = ?",
                [&](const db::Row& row) { addedBefore[row.text("id")] = row.int64("added"); }, pid);
        });
    }

    XtreamParseMemo::Builder next;
    WalkCounts counts;
    bool used = false;
    std::set<std::string> grown;
    int64_t rows = 0;
    auto onRow = [&](const std::string& id, int64_t added) {
        ++rows;
        if constexpr (std::is_same_v<R, Series>) {
            auto it = addedBefore.find(id);
            if (it != addedBefore.end() && added > it->second) grown.insert(id);
        }
    };
    Section<R> s = section;
    bool wrote = false;
    // Runs only when the section's write goes through.
    s.alongside = [&](db::Connection&) { wrote = true; };
    auto write = [&](const XtreamParseMemo* known) {
        next = {};
        counts = {};
        used = known != nullptr;
        grown.clear();
        rows = 0;
        wrote = false;
        return writeCatalog<R>(
            store_.pool(), clock_, s,
            [&](const auto& wanted, const auto& take) {
                walkItems<R>(raw, parse, known, next, counts, onRow, wanted, take);
            },
            stored);
    };
    Delta delta;
    try {
        delta = write(memo ? &*memo : nullptr);
    } catch (const StaleMemo&) {
        delta = write(nullptr);
    }
    raw.close();
    memo.reset();
    if (wrote && memoWorthWriting(used, counts.objects, counts.misses))
        storeMemo(store_.pool(), pid, section.table, context, next.finish());
    if (std::is_same_v<R, Series> && rows > 0) {
        delta.changedIds = std::move(grown);
        delta.changed = static_cast<int64_t>(delta.changedIds.size());
    }
    return delta;
}

template Delta SourceSync::writeXtreamItems<Vod>(const Section<Vod>&, const XtreamServer&, XtreamRawCatalog,
                                                 const std::vector<IdHash>*);
template Delta SourceSync::writeXtreamItems<Series>(const Section<Series>&, const XtreamServer&,
                                                    XtreamRawCatalog, const std::vector<IdHash>*);

} // namespace ondrel
