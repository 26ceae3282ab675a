#include "core/guide/EpgRunningNow.h"

#include "core/base/ParallelSlices.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace ondrel::EpgRunningNow {

namespace {

constexpr size_t kIdsPerStatement = 500;
constexpr const char* kTable = "epg_event";

// Every programme of at most this length that runs at now started within this span before
// it. Each longer one is in index_epg_event_long, whose condition "endSec - startSec > 7200"
// its migration fixes; the span must not be shorter.
constexpr int64_t kWindowSec = 7'200;
// Below this many ids a seek per id is cheaper than reading the window of every channel.
constexpr size_t kWindowFromIds = 2'000;
// A store with many more channels than asked for is searched id by id: the window is read only
// while it holds at most this many programmes per id.
constexpr size_t kWindowRowsPerId = 6;
// Rows at most this far apart in the table are read as one range when there are enough of them;
// the others go in lists of row ids. An import stores each batch in start order, so what runs at
// one time mostly lies in a few ranges.
constexpr uint64_t kRangeGap = 4;
constexpr size_t kRangeMinRows = 4;

// The columns of EpgEvent in a fixed order, read by position (no name lookups per row).
constexpr const char* kEventColumns =
    "e.epgChannelId, e.startSec, e.endSec, e.title, e.titleNorm, e.desc, e.hasArchive";

// A column of the current row as a view into SQLite's copy, valid until the next step.
std::string_view textAt(sqlite3_stmt* statement, int index) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                : std::string_view();
}

// The current row (columns as kEventColumns) into `event`, reusing its strings.
void readEvent(sqlite3_stmt* statement, EpgEvent& event) {
    event.epgChannelId = textAt(statement, 0);
    event.startSec = sqlite3_column_int64(statement, 1);
    event.endSec = sqlite3_column_int64(statement, 2);
    event.title = textAt(statement, 3);
    event.titleNorm = textAt(statement, 4);
    if (sqlite3_column_type(statement, 5) == SQLITE_NULL)
        event.desc.reset();
    else
        event.desc = std::string(textAt(statement, 5));
    event.hasArchive = sqlite3_column_int64(statement, 6) != 0;
}

// The distinct ids in sorted order with an open-addressing table over them: one allocation, no
// node per id; each id's place in that order is where its programme goes in the answer.
class IdSet {
public:
    explicit IdSet(std::span<const std::string_view> ids) {
        size_t capacity = 16;
        while (capacity < ids.size() * 2)
            capacity *= 2;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        sorted_.reserve(ids.size());
        // Each distinct id with its slot, so that sorting needs no second look-up, and with its
        // first bytes as a number, which orders most pairs without comparing the texts.
        struct Key {
            uint64_t head;
            std::string_view id;
            size_t slot;
        };
        std::vector<Key> distinct;
        distinct.reserve(ids.size());
        for (const std::string_view id : ids) {
            const size_t at = slotOf(id);
            if (slots_[at] == 0) {
                sorted_.push_back(id);
                slots_[at] = static_cast<uint32_t>(sorted_.size());
                distinct.push_back({headOf(id), id, at});
            }
        }
        std::sort(distinct.begin(), distinct.end(), [](const Key& a, const Key& b) {
            return a.head != b.head ? a.head < b.head : a.id < b.id;
        });
        for (size_t k = 0; k < distinct.size(); ++k) {
            sorted_[k] = distinct[k].id;
            slots_[distinct[k].slot] = static_cast<uint32_t>(k + 1);
        }
    }

    // The id's place in sorted(), or npos when it was not asked for.
    size_t placeOf(std::string_view id) const {
        const uint32_t slot = slots_[slotOf(id)];
        return slot == 0 ? npos : slot - 1;
    }
    size_t size() const { return sorted_.size(); }
    const std::vector<std::string_view>& sorted() const { return sorted_; }

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    // The first eight bytes, the first the highest, a shorter text padded with zero bytes: two
    // texts whose heads differ are in the order of their heads.
    static uint64_t headOf(std::string_view id) {
        uint64_t head = 0;
        for (size_t i = 0; i < 8; ++i)
            head = head << 8 | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
        return head;
    }

    // The position of the slot holding id, or of the empty one where it would go.
    size_t slotOf(std::string_view id) const {
        const size_t hash = std::hash<std::string_view>{}(id);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const uint32_t slot = slots_[i];
            if (slot == 0 || sorted_[slot - 1] == id) return i;
        }
    }

    std::vector<std::string_view> sorted_;
    std::vector<uint32_t> slots_; // 0: empty; else the position in sorted_ plus one
    size_t mask_ = 0;
};

// The running programmes found so far, with the place of each asked id: a record is made only
// for an id found running.
class Found {
public:
    explicit Found(size_t ids)
        : slots_(ids, 0) {}

    bool has(size_t place) const { return slots_[place] != 0; }
    // The place's record to fill, marked as found.
    EpgEvent& fill(size_t place) {
        uint32_t& slot = slots_[place];
        if (slot == 0) {
            events_.emplace_back();
            slot = static_cast<uint32_t>(events_.size());
        }
        return events_[slot - 1];
    }
    const EpgEvent& at(size_t place) const { return events_[slots_[place] - 1]; }

    RunningEvents take() && {
        // The record of each place found, in place order and so in id order.
        std::vector<uint32_t> order;
        order.reserve(events_.size());
        for (const uint32_t slot : slots_)
            if (slot != 0) order.push_back(slot - 1);
        return RunningEvents(std::move(events_), std::move(order));
    }

private:
    std::vector<uint32_t> slots_; // per place: 0, or the position in events_ plus one
    std::vector<EpgEvent> events_;
};

// Per id, one seek on (epgChannelId, startSec) for the latest programme started by now.
// Still running, it is the row a scan of all running rows in start order would keep last.
// Already ended (a gap, or an older programme overlapping it), the channel is asked again
// with the full condition.
void byId(db::Connection& c, const IdSet& asked, int64_t now, Found& found) {
    const std::vector<std::string_view>& ids = asked.sorted();
    std::vector<std::string> ended;
    for (size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, ids.size() - from);
        std::string sql = "WITH ids(v) AS (VALUES ";
        for (size_t i = 0; i < n; ++i)
            sql += i == 0 ? "(?)" : ",(?)";
        sql += ") SELECT ";
        sql += kEventColumns;
        sql += " FROM ids JOIN epg_event e ON e.id = (SELECT r.id FROM epg_event r "
               "WHERE r.epgChannelId = ids.v AND r.startSec <= ? ORDER BY r.startSec DESC LIMIT 1)";
        db::Statement& statement = c.prepare(sql);
        int index = 1;
        for (size_t i = 0; i < n; ++i)
            statement.bind(index++, ids[from + i]);
        statement.bind(index++, now);
        while (statement.step()) {
            sqlite3_stmt* row = statement.handle();
            if (sqlite3_column_int64(row, 2) > now) {
                const size_t place = asked.placeOf(textAt(row, 0));
                if (place != IdSet::npos) readEvent(row, found.fill(place));
            } else {
                ended.emplace_back(textAt(row, 0));
            }
        }
        statement.reset();
    }
    static const std::string oneChannel = kOneChannel;
    for (const std::string& id : ended) {
        std::optional<EpgEvent> running;
        c.query(
            oneChannel, [&](const db::Row& row) { running = EpgEvent::fromRow(row); }, id, now, now);
        const size_t place = asked.placeOf(id);
        if (running && place != IdSet::npos) found.fill(place) = std::move(*running);
    }
}

// The first second of the window.
int64_t windowStart(int64_t now) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    return now >= lowest + kWindowSec ? now - kWindowSec + 1 : lowest;
}

// While an import loads, the start index is left out; the window would then be a table scan.
bool windowIndexesThere(db::Connection& c) {
    return c.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                       "('index_epg_event_startSec', 'index_epg_event_long')") == 2;
}

// The row ids of every programme that may run at now, from the two indexes alone: those started
// within the window and the running long ones. False when the window holds more than `limit`.
bool candidates(db::Connection& c, int64_t now, size_t limit, std::vector<int64_t>& rows) {
    static const std::string recent =
        "SELECT id FROM epg_event WHERE startSec >= ? AND startSec <= ? LIMIT ?";
    static const std::string longer =
        "SELECT id FROM epg_event WHERE endSec - startSec > 7200 AND startSec <= ? AND endSec > ?";
    const auto add = [&](db::Statement& statement) {
        while (statement.step())
            rows.push_back(sqlite3_column_int64(statement.handle(), 0));
        statement.reset();
    };
    add(c.prepare(recent).bindAll(windowStart(now), now, static_cast<int64_t>(limit) + 1));
    if (rows.size() > limit) return false;
    add(c.prepare(longer).bindAll(now, now));
    return true;
}

// Calls `take` for each running programme among the rows (sorted, distinct) and near them.
template <class Take>
void readRunning(db::Connection& c, const std::vector<int64_t>& rows, int64_t now, Take&& take) {
    static const std::string range = std::string("SELECT ") + kEventColumns +
                                     " FROM epg_event e WHERE e.id >= ? AND e.id <= ? AND e.startSec <= ? "
                                     "AND e.endSec > ?";
    const auto run = [&](db::Statement& statement) {
        while (statement.step())
            take(statement.handle());
        statement.reset();
    };
    std::vector<int64_t> lone;
    for (size_t from = 0; from < rows.size();) {
        size_t to = from;
        while (to + 1 < rows.size() &&
               static_cast<uint64_t>(rows[to + 1]) - static_cast<uint64_t>(rows[to]) <= kRangeGap)
            ++to;
        if (to - from + 1 >= kRangeMinRows)
            run(c.prepare(range).bindAll(rows[from], rows[to], now, now));
        else
            lone.insert(lone.end(), rows.begin() + static_cast<std::ptrdiff_t>(from),
                        rows.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        from = to + 1;
    }
    for (size_t from = 0; from < lone.size(); from += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, lone.size() - from);
        std::string sql = std::string("SELECT ") + kEventColumns + " FROM epg_event e WHERE e.id IN (";
        for (size_t i = 0; i < n; ++i)
            sql += i == 0 ? "?" : ",?";
        sql += ") AND e.startSec <= ? AND e.endSec > ?";
        db::Statement& statement = c.prepare(sql);
        int index = 1;
        for (size_t i = 0; i < n; ++i)
            statement.bind(index++, lone[from + i]);
        statement.bind(index++, now);
        statement.bind(index++, now);
        run(statement);
    }
}

// A few index ranges instead of a seek per id: the running programmes are read in table order
// and kept for the ids asked for, the later start of one channel winning.
bool inWindow(db::Connection& c, const IdSet& ids, int64_t now, Found& found) {
    std::vector<int64_t> rows;
    if (!windowIndexesThere(c) || !candidates(c, now, ids.size() * kWindowRowsPerId, rows)) return false;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    readRunning(c, rows, now, [&](sqlite3_stmt* row) {
        const size_t place = ids.placeOf(textAt(row, 0));
        if (place == IdSet::npos) return;
        if (!found.has(place) || found.at(place).startSec < sqlite3_column_int64(row, 1))
            readEvent(row, found.fill(place));
    });
    return true;
}

enum class Window { Read, Unusable, Moved };

// One piece of the window: a span of start times, or the long programmes (span == spans).
struct WindowPiece {
    size_t candidates = 0;
    std::vector<EpgEvent> running; // for any channel; the asked ones are picked afterwards
    // Per programme, its channel's place among the asked ids and its start, so that picking
    // them reads these alone.
    struct Placed {
        uint32_t place;
        int64_t startSec;
    };
    std::vector<Placed> places;
};

constexpr uint32_t kNotAsked = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

void findPlaces(const IdSet& ids, WindowPiece& piece) {
    piece.places.reserve(piece.running.size());
    for (const EpgEvent& event : piece.running) {
        const size_t place = ids.placeOf(event.epgChannelId);
        piece.places.push_back(
            {place == IdSet::npos ? kNotAsked : static_cast<uint32_t>(place), event.startSec});
    }
}

// Reads the running programmes of one piece, in a read of its own: in a span, every programme
// started there is stepped through its index and kept while it still runs. False when the
// indexes are gone or the span holds more than `limit` programmes.
bool readPiece(db::Connection& c, size_t span, size_t spans, int64_t now, size_t limit, WindowPiece& piece) {
    static const std::string recent = std::string("SELECT ") + kEventColumns +
                                      " FROM epg_event e WHERE e.startSec >= ? AND e.startSec <= ? LIMIT ?";
    static const std::string longer =
        std::string("SELECT ") + kEventColumns +
        " FROM epg_event e WHERE e.endSec - e.startSec > 7200 AND e.startSec <= ? "
        "AND e.endSec > ?";
    if (!windowIndexesThere(c)) return false;
    db::Statement* statement = nullptr;
    if (span == spans) {
        statement = &c.prepare(longer).bindAll(now, now);
    } else {
        const int64_t first = windowStart(now);
        const auto length = static_cast<uint64_t>(now - first) + 1;
        const auto at = [&](size_t k) { return first + static_cast<int64_t>(length * k / spans); };
        statement = &c.prepare(recent).bindAll(at(span), at(span + 1) - 1, static_cast<int64_t>(limit) + 1);
    }
    size_t stepped = 0;
    while (statement->step()) {
        ++stepped;
        sqlite3_stmt* row = statement->handle();
        if (sqlite3_column_int64(row, 2) > now) readEvent(row, piece.running.emplace_back());
    }
    statement->reset();
    // The limit is on the programmes started within the window.
    piece.candidates = span == spans ? 0 : stepped;
    return piece.candidates <= limit;
}

// inWindow with the window cut into pieces read side by side, each on a reader of its own and
// so in a read of its own, while the calling thread first sorts the asked ids. Moved when a
// write of the programmes may have ended between the reads.
Window inWindowSideBySide(db::Database& database, std::span<const std::string_view> epgIds, int64_t now,
                          std::optional<IdSet>& ids, RunningEvents& running) {
    const uint64_t writesBefore = database.tableWrites(kTable);
    const size_t threads = threadsFor(epgIds.size());
    const size_t spans = threads * kSpansPerThread;
    // Repeats count here; the limit on distinct ids is checked once they are known.
    const size_t limit = epgIds.size() * kWindowRowsPerId;
    std::vector<WindowPiece> pieces(spans + 1);
    std::atomic<size_t> next{0};
    std::atomic<size_t> candidates{0};
    std::atomic<bool> unusable{false};
    std::atomic<bool> idsSorted{false};
    runSlices(threads, [&](size_t k) {
        if (k == 0) {
            // Set however the sorting ends, so that no reader waits for it forever.
            const struct Sorted {
                std::atomic<bool>& flag;
                ~Sorted() {
                    flag.store(true, std::memory_order_release);
                    flag.notify_all();
                }
            } sorted{idsSorted};
            ids.emplace(epgIds);
        }
        std::vector<size_t> mine;
        for (size_t p; !unusable && (p = next++) < pieces.size();) {
            const bool read = database.read(
                [&](db::Connection& c) { return readPiece(c, p, spans, now, limit, pieces[p]); });
            if (!read || (candidates += pieces[p].candidates) > limit) unusable = true;
            mine.push_back(p);
        }
        // Each reader finds the places of its own programmes' channels, once the ids are sorted.
        idsSorted.wait(false, std::memory_order_acquire);
        if (unusable || !ids) return;
        for (const size_t p : mine)
            findPlaces(*ids, pieces[p]);
    });
    if (unusable || candidates > ids->size() * kWindowRowsPerId) return Window::Unusable;
    if (database.tableWritesBegun(kTable) != writesBefore) return Window::Moved;
    // Per place, the programme that runs there: a channel has one per start, so the later start
    // decides whatever the order.
    struct Best {
        uint32_t piece = kNone;
        uint32_t index = 0;
        int64_t startSec = 0;
    };
    std::vector<Best> best(ids->size());
    size_t kept = 0;
    for (uint32_t p = 0; p < pieces.size(); ++p)
        for (uint32_t i = 0; i < pieces[p].places.size(); ++i) {
            const auto [place, startSec] = pieces[p].places[i];
            if (place == kNotAsked) continue;
            Best& here = best[place];
            if (here.piece == kNone) ++kept;
            if (here.piece == kNone || here.startSec < startSec) here = {p, i, startSec};
        }
    // The chosen ones are moved out in the order they were read, which is the order their
    // strings were made in; each place notes where its programme went.
    std::vector<EpgEvent> events;
    events.reserve(kept);
    std::vector<uint32_t> at(best.size(), kNone);
    for (uint32_t p = 0; p < pieces.size(); ++p)
        for (uint32_t i = 0; i < pieces[p].places.size(); ++i) {
            const uint32_t place = pieces[p].places[i].place;
            if (place == kNotAsked || best[place].piece != p || best[place].index != i) continue;
            at[place] = static_cast<uint32_t>(events.size());
            events.push_back(std::move(pieces[p].running[i]));
        }
    std::erase(at, kNone);
    running = RunningEvents(std::move(events), std::move(at));
    return Window::Read;
}

} // namespace

size_t threadsFor(size_t ids) {
    // More spans than readers: the recent spans hold most of what still runs.
    return std::min(sliceCount(ids, kIdsPerThread), kMaxThreads);
}

namespace {

// A guide without a single programme (a playlist that has none) answers at once, before the
// look-up table of a large list's ids is made.
bool holdsNoProgramme(db::Database& database) {
    return database.read([](db::Connection& c) { return !c.scalarInt("SELECT max(id) FROM epg_event"); });
}

} // namespace

RunningEvents find(db::Database& database, std::span<const std::string_view> epgIds, int64_t now) {
    if (epgIds.empty() || holdsNoProgramme(database)) return {};
    std::optional<IdSet> ids;
    RunningEvents running;
    const Window window = epgIds.size() < kWindowFromIds
                              ? Window::Unusable
                              : inWindowSideBySide(database, epgIds, now, ids, running);
    if (window == Window::Read) return running;
    if (!ids) ids.emplace(epgIds);
    Found found(ids->size());
    database.read([&](db::Connection& c) {
        // Sorted, the ids seek the channel index in its own order. After a write between the
        // pieces' reads, the window is read again in one read.
        if (ids->size() < kWindowFromIds || window == Window::Unusable || !inWindow(c, *ids, now, found))
            byId(c, *ids, now, found);
    });
    return std::move(found).take();
}

} // namespace ondrel::EpgRunningNow
