#pragma once

#include "core/sources/m3u/M3UParser.h"
#include "core/sources/m3u/M3UScan.h"
#include "core/sources/m3u/M3UTables.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ondrel::M3UParser {
// The name of an "#EXTINF" line and where its attributes end (the name comma, or the end).
std::string_view extinfParts(std::string_view line, size_t& attrsEnd);
// attrsOf into a map whose storage is reused.
void readAttrs(std::string_view text, M3UAttrs& attrs);
// fnv64 as a number.
uint64_t fnv64Value(std::string_view text);
} // namespace ondrel::M3UParser

// The one-parse state of the M3U parser: the entries of the text's pieces taken in order
// (ids, group order, kind typing, series), then the catalog made from them. Until then the
// builder keeps views into the parsed text, which outlives it, and makes each text of the
// catalog once, at the end.
namespace ondrel::m3u {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string_view, TextHash>;

enum class Kind { Live = 0, Film = 1, Series = 2 };

// A cleaned group: the index of its form in the builder's group list, or noGroup. Groups
// that clean to one form share an index.
using GroupId = int32_t;
inline constexpr GroupId noGroup = -1;
inline constexpr GroupId unmapped = -2;

// Which playlist-wide signals are flat (nearly every or nearly no waiting entry has them).
struct Flat {
    bool tvg = false, yr = false, tmdb = false, dur = false, vidExt = false;
    std::string names() const;
};

struct Verdict {
    bool film = false;
    bool weakSeries = false;
    bool vodToken = false;
    bool signal = false;
};

// Which of the four word patterns the group title holds.
struct TitleWords {
    bool vodToken = false, film = false, series = false, live = false;
    static TitleWords of(std::string_view title);
};

struct GStat {
    const std::string* group = nullptr;
    int64_t n = 0, ep = 0, weak = 0, yr = 0, tmdb = 0, vidExt = 0, dur = 0, tvg = 0;
    std::optional<TitleWords> words; // looked up before the verdicts, else on first use
    std::optional<Verdict> v;

    const Verdict& verdict(const Flat& flat);
};

// An entry waiting for its group's verdict.
struct Pend {
    const Entry* entry = nullptr;
    M3UCatchup::Info* catchup = nullptr;
    const EpisodeFacts* facts = nullptr; // with a weak episode sign
    GroupId group = noGroup;
    uint8_t flags = 0;
};

// Where a text of a record lies once the pieces' entries are gone: a part of the parsed text,
// or (a name cleaned of control characters) one of the builder's own texts.
struct TextRef {
    static constexpr uint32_t own = UINT32_MAX; // length: offset indexes Builder::ownTexts_
    uint32_t offset = 0;
    uint32_t length = 0;
};

// What the records need of an entry, kept after the pieces' entries go.
struct RowTexts {
    TextRef url, name, logo, epg;
    uint8_t bits = 0; // EntryBit
};

// RowTexts read back: the texts the records are made of.
struct EntryTexts {
    std::string_view url, name, logo, epg;
    uint8_t bits = 0;
};

// A live channel or a film taken; its texts are made at the end.
struct Row {
    const Entry* entry = nullptr; // until the reading is compacted; then `texts`
    RowTexts texts{};
    M3UCatchup::Info* catchup = nullptr; // live channels only
    GroupId group = noGroup;
    int32_t suffixed = -1; // the id in Builder::suffixedIds_, else "<prefix><url>"
    int64_t rank = 0;
    int64_t num = 0;        // live channels: after the separator pass
    bool separator = false; // live channels: an info separator row
    bool dropped = false;   // live channels: a decoration row before its group's first channel
};

struct EpisodeRow {
    const Entry* entry = nullptr; // until the reading is compacted; then `texts`
    RowTexts texts{};
    int64_t season = 1;
    int64_t episode = 0;
    uint64_t address = 0;
};

struct SeriesAcc {
    std::string key;
    std::string_view title; // a view into the text or the group list, or a literal
    GroupId group = noGroup;
    int64_t rank = 0;
    int64_t num = 0;
    std::optional<std::string_view> poster;
    std::vector<EpisodeRow> eps;
};

// Texts are read in pieces side by side when each piece holds at least this much.
inline constexpr size_t bytesPerPiece = size_t{256} << 10;

// More pieces than threads: each thread starts the next piece as it ends one, so none waits on
// a long piece, and the caller takes the pieces read while later ones are still read.
inline constexpr size_t piecesPerThread = 4;

// How many pieces a text of `bytes` read on `threads` threads is cut into.
size_t pieceCount(size_t bytes, size_t threads);

// parseAll with the text cut into about `pieces` pieces (1: read in one go), read on up to
// `threads` threads (0: as many as pieces); the result depends on neither count.
M3UCatalog parseInPieces(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces,
                         size_t threads = 0);

class Builder {
public:
    // The text comes in `pieces` pieces; expectedEntries sizes the tables (a guess is fine).
    // The text must outlive the builder.
    Builder(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces,
            size_t expectedEntries);

    // Where piece p is read into (by scanPiece). Pieces may be read side by side, also while
    // earlier pieces are taken.
    ScanPart& part(size_t p) { return parts_[p]; }
    // Takes the entries of piece p, once it is read; pieces are taken in order.
    void takePiece(size_t p);
    // After every piece was taken: the waiting entries typed on up to `threads` threads, the
    // separators found; the fingerprint, validity and row count known. The pieces' entries
    // then go: each row keeps where its texts lie in the text, which the records are made from.
    void finish(size_t threads);
    int64_t fingerprint() const { return fingerprint_; }
    bool valid() const { return valid_; }
    int64_t total() const;
    // After finish: the catalog, its texts made on up to `threads` threads.
    M3UCatalog build(size_t threads);
    // After finish: one section's records, each made once; build makes all three. `between`
    // runs after each batch of records: the text they were read from is not looked at again.
    std::vector<Channel> outputChannels(size_t threads, const std::function<void()>& between = {});
    std::vector<Vod> outputFilms(size_t threads, const std::function<void()>& between = {});
    std::vector<M3USeries> outputSeries(size_t threads, const std::function<void()>& between = {});
    // The channels as outputChannels makes them, in batches handed to `batch` one after another.
    void channelBatches(size_t threads, const std::function<void()>& between,
                        const std::function<void(std::vector<Channel>&)>& batch);
    // The films as outputFilms makes them, in batches handed to `batch` one after another.
    void filmBatches(size_t threads, const std::function<void()>& between,
                     const std::function<void(std::vector<Vod>&)>& batch);
    // Frees the rows of a kind whose records are made, or no longer wanted.
    void releaseChannels() { std::vector<Row>().swap(live_); }
    void releaseFilms() { std::vector<Row>().swap(vod_); }
    const M3UTyping& typing() const { return typing_; }
    int64_t unplayable() const { return unplayable_; }

private:
    void take(const Entry& entry, size_t p, bool longDuration);
    // Brings the table slots the entry will look up into the cache.
    void prefetch(const Entry& entry, const ScanPart& part) const;
    // The catalog group of an entry of piece p: groups that fold alike become one, under the
    // form seen first.
    GroupId groupOf(const Entry& entry, size_t p);
    // Group to its rank in first-seen order, one table per kind.
    struct Ranks {
        std::vector<int64_t> byGroup; // index group + 1; -1 for none yet
        int64_t next = 0;
    };
    int64_t rank(Ranks& ranks, GroupId group);
    void addLive(const Entry& entry, GroupId group, M3UCatchup::Info* catchup);
    void addFilm(const Entry& entry, GroupId group);
    // Kind typing of entries without a path kind, and series collection.
    // facts: the episode facts of a name with an episode sign, else null.
    void bareItem(const Entry& entry, GroupId group, M3UCatchup::Info* catchup, const EpisodeFacts* facts,
                  bool longDuration);
    void episode(const Entry& entry, GroupId group, const EpisodeFacts& facts);
    // The waiting entries typed; the group titles are looked at on up to `threads` threads.
    void resolvePending(size_t threads);
    GStat& stat(GroupId group);
    void separators();
    // Ids taken by one kind: plain ids "<prefix><url>" by their address (a view into the
    // text) with the row that took them, suffixed ids "<prefix><url>#<group>" whole.
    struct Seen {
        AddressIndex plain;
        TextSet suffixed;
    };
    // Claims the id of a new row, which takes the index rows.size(); false when the entry
    // repeats an id already taken.
    bool claimId(std::string_view prefix, const Entry& entry, GroupId group, Seen& seen,
                 const std::vector<Row>& rows, int32_t& suffixed);
    const std::string* groupText(GroupId group) const {
        return group == noGroup ? nullptr : &groups_[static_cast<size_t>(group)];
    }

    // The pieces' entries replaced by each row's RowTexts (M3UBuilderCompact.cpp).
    void compact();
    RowTexts textsOf(const Entry& entry);
    TextRef refOf(std::string_view part);
    std::string_view textOf(TextRef ref) const;
    EntryTexts textsOf(const RowTexts& texts) const;

    // The catalog's records and texts (M3UBuilderOutput.cpp).
    M3UCatalog output(size_t threads);
    // position: 1-based in the order the rows were taken.
    void fillChannel(Channel& channel, Row& row, int64_t position) const;
    void fillFilm(Vod& film, const Row& row, int64_t position) const;
    void fillSeries(M3USeries& out, const SeriesAcc& acc) const;
    std::optional<std::string> groupValue(GroupId group) const {
        return group == noGroup ? std::nullopt
                                : std::optional<std::string>(groups_[static_cast<size_t>(group)]);
    }

    std::string_view text_;
    int64_t pl_;
    bool heuristics_;
    std::vector<ScanPart> parts_;
    // What rows still point to once the pieces go: their catch-up facts and cleaned names
    // (moved, so their addresses stay), and the views of texts that lie outside the text.
    std::vector<std::vector<M3UCatchup::Info>> keptCatchups_;
    std::vector<std::deque<std::string>> keptNames_;
    std::vector<std::string_view> ownTexts_;
    // Per piece, its groups' catalog groups (unmapped until first met).
    std::vector<std::vector<GroupId>> pieceGroups_;
    bool longDuration_ = false; // the duration of the last "#EXTINF" line taken is positive
    std::string livePrefix_ = std::to_string(pl_) + ":";
    std::string vodPrefix_ = std::to_string(pl_) + ":vod:";
    std::vector<Row> live_;
    std::vector<Row> vod_;
    TextMap<std::unique_ptr<SeriesAcc>> series_;
    std::vector<SeriesAcc*> seriesOrder_;
    SeriesAcc* lastSeries_ = nullptr;
    const char* lastFolded_ = nullptr; // the lower-cased series title of the last episode
    EpisodeIdSet episodeIds_;
    Seen seenLive_;
    Seen seenVod_;
    std::deque<std::string> suffixedIds_;
    // Cleaned group forms; a deque, so views of them stay put.
    std::deque<std::string> groups_;
    TextMap<GroupId> canon_;                      // lower-cased form to its group
    std::vector<const std::string*> groupFolded_; // per group, its lower-cased form (a key of canon_)
    Ranks rankLive_, rankVod_, rankSer_;
    M3UTyping typing_;
    std::vector<GStat> gstats_; // index group + 1
    std::vector<Pend> pend_;
    std::string keyBuffer_; // series key of the current episode
    Flat flat_;
    int64_t fingerprint_ = 0;
    bool valid_ = false;
    int64_t unplayable_ = 0; // address lines of a scheme that never plays
};

} // namespace ondrel::m3u
