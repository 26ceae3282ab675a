#pragma once

#include "sources/catchup/M3UCatchup.h"
#include "sources/m3u/M3UParser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The one-parse state of the M3U parser. Views refer into the parsed text, which outlives
// the builder.
namespace ondrel::m3u {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// Addresses share long beginnings and differ near their ends: hash the length, the first
// eight and the last sixteen bytes. Equality still compares whole texts.
struct AddressHash {
    size_t operator()(std::string_view text) const {
        auto load = [&](size_t at) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + at, std::min<size_t>(8, text.size() - at));
            return word;
        };
        uint64_t h = text.size() * 0x9E3779B97F4A7C15ULL;
        if (!text.empty()) {
            h ^= load(0) * 0xBF58476D1CE4E5B9ULL;
            h = (h ^ (h >> 29)) * 0x94D049BB133111EBULL;
            h ^= load(text.size() > 8 ? text.size() - 8 : 0);
            h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ULL;
            h ^= load(text.size() > 16 ? text.size() - 16 : 0);
            h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        }
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

// Address to record index, open addressing with linear probing: one probe of a flat array
// in place of a bucket and a node per look-up. Addresses are views into the parsed text.
class AddressIndex {
public:
    void reserve(size_t entries) { grow(entries); }
    // The slot of the address: taken when the address is present, else the free slot it
    // would go to (valid until the next insert).
    struct Slot {
        uint64_t hash = 0;
        const char* data = nullptr;
        size_t size = 0;
        size_t index = npos;
        bool taken() const { return index != npos; }
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    Slot& slot(std::string_view address) {
        if (2 * (count_ + 1) > slots_.size()) grow(count_ + 1);
        return probe(address, AddressHash{}(address));
    }
    void fill(Slot& free, std::string_view address, size_t index) {
        free.hash = AddressHash{}(address);
        free.data = address.data();
        free.size = address.size();
        free.index = index;
        ++count_;
    }
    bool contains(std::string_view address) const {
        if (slots_.empty()) return false;
        const uint64_t h = AddressHash{}(address);
        for (size_t at = h & mask_;; at = (at + 1) & mask_) {
            const Slot& s = slots_[at];
            if (!s.taken()) return false;
            if (matches(s, h, address)) return true;
        }
    }

private:
    static bool matches(const Slot& s, uint64_t h, std::string_view address) {
        return s.hash == h && s.size == address.size() && std::memcmp(s.data, address.data(), s.size) == 0;
    }
    Slot& probe(std::string_view address, uint64_t h) {
        for (size_t at = h & mask_;; at = (at + 1) & mask_) {
            Slot& s = slots_[at];
            if (!s.taken() || matches(s, h, address)) return s;
        }
    }
    void grow(size_t entries) {
        size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        if (size <= slots_.size()) return;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (const Slot& s : old) {
            if (!s.taken()) continue;
            size_t at = s.hash & mask_;
            while (slots_[at].taken())
                at = (at + 1) & mask_;
            slots_[at] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

enum class Kind { Live = 0, Film = 1, Series = 2 };

// A cleaned group: a pointer into the builder's memo (stable for the parse), null for none.
using GroupRef = const std::string*;

inline bool sameGroup(GroupRef a, GroupRef b) {
    return a == b || (a && b && *a == *b);
}
inline std::optional<std::string> groupValue(GroupRef group) {
    return group ? std::optional<std::string>(*group) : std::nullopt;
}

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

struct GStat {
    std::optional<std::string> group;
    int64_t n = 0, ep = 0, weak = 0, yr = 0, tmdb = 0, vidExt = 0, dur = 0, tvg = 0;
    std::optional<Verdict> v;

    const Verdict& verdict(const Flat& flat);
};

// Entry signs.
enum Sign : int {
    WeakEpisode = 1,
    Year = 2,
    TmdbPoster = 4,
    VideoExt = 8,
    LiveExt = 16,
    PositiveDuration = 32,
    GuideId = 64,
};

struct Pend {
    std::string_view url;
    std::string_view rawName;
    GroupRef group = nullptr;
    std::optional<std::string_view> logo;
    std::optional<std::string_view> epg;
    int flags = 0;
    std::optional<M3UCatchup::Info> cu;
};

struct SeriesAcc {
    std::string key;
    std::string title;
    std::optional<std::string> group;
    int64_t rank = 0;
    int64_t num = 0;
    std::optional<std::string> poster;
    std::vector<XtreamSeriesEp> eps;
    std::unordered_set<uint64_t> ids; // address hashes: the episode id is "m3u:" and its hexadecimal
};

class Builder {
public:
    // expectedEntries sizes the tables up front; a guess is fine.
    Builder(int64_t playlistId, bool heuristics, size_t expectedEntries = 0);

    void line(std::string_view raw);
    M3UCatalog build();

private:
    void emit(std::string_view url);
    GroupRef cleanGroup(std::optional<std::string_view> raw);
    GroupRef cleanGroupOnce(std::string_view raw);
    // Group to its rank in first-seen order; entries come in runs of one group, so the last
    // answer is kept by the group's memo pointer.
    struct Ranks {
        TextMap<int64_t> map;
        GroupRef last = nullptr;
        int64_t lastRank = -1;
    };
    int64_t rank(Ranks& ranks, GroupRef group);
    void addLive(std::string_view url, std::string_view name, GroupRef group,
                 std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                 std::optional<M3UCatchup::Info> cu);
    void addFilm(std::string_view url, std::string_view name, GroupRef group,
                 std::optional<std::string_view> logo);
    // Kind typing of entries without a path kind, and series collection.
    void bareItem(std::string_view url, std::string_view name, GroupRef group,
                  std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                  std::optional<M3UCatchup::Info> cu);
    void episode(std::string_view url, std::string_view name, GroupRef group,
                 std::optional<std::string_view> logo);
    void resolvePending();
    GStat& stat(GroupRef group);
    // Ids taken by one kind: plain ids "<prefix><url>" by their address (a view into the
    // text) with the record that took them, suffixed ids "<prefix><url>#<group>" whole.
    struct Seen {
        AddressIndex plain;
        TextSet suffixed;
    };
    // The id of a new record, or nullopt when the entry repeats one already taken. A plain
    // id is recorded at once, under the index records.size() the caller's new record takes.
    template <typename Record>
    std::optional<std::string> claimId(std::string_view prefix, std::string_view url, GroupRef group,
                                       Seen& seen, const std::vector<Record>& records);

    int64_t pl_;
    bool heuristics_;
    std::string livePrefix_ = std::to_string(pl_) + ":";
    std::string vodPrefix_ = std::to_string(pl_) + ":vod:";
    std::vector<Channel> live_;
    std::vector<Vod> vod_;
    TextMap<std::unique_ptr<SeriesAcc>> series_;
    std::vector<SeriesAcc*> seriesOrder_;
    SeriesAcc* lastSeries_ = nullptr;
    Seen seenLive_;
    Seen seenVod_;
    TextMap<std::string> canon_;
    Ranks rankLive_, rankVod_, rankSer_;
    bool headerSeen_ = false;
    bool header_ = false;
    bool extinfPending_ = false;
    bool extinfUrl_ = false;
    int64_t nonEmpty_ = 0;
    int64_t schemeLines_ = 0;
    bool marker_ = false;
    std::string_view name_;
    M3UAttrs attrs_;
    std::optional<std::string_view> extgrp_;
    uint32_t fp_ = 0; // signed 32-bit arithmetic that wraps, kept unsigned to wrap legally
    uint32_t lineNo_ = 0;
    M3UTyping typing_;
    int64_t duration_ = -1;
    TextMap<std::unique_ptr<GStat>> gstats_;
    GroupRef lastStatGroup_ = nullptr;
    GStat* lastStat_ = nullptr;
    std::vector<Pend> pend_;
    // Raw group text to its cleaned form (empty: none); node values never move.
    TextMap<std::string> cleanMemo_;
    // Entries come in runs of one group: the last raw text and its cleaned form.
    std::string_view lastRawGroup_;
    GroupRef lastCleanGroup_ = nullptr;
    bool lastGroupSet_ = false;
    TextMap<std::string> lowerMemo_; // series title to its lower-case form
    std::string keyBuffer_;          // series key of the current episode
    Flat flat_;
};

} // namespace ondrel::m3u
