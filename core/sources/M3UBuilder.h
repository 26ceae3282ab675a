#pragma once

#include "sources/M3UCatchup.h"
#include "sources/M3UParser.h"

#include <cstdint>
#include <deque>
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
} // namespace ondrel::M3UParser

// The one-parse state of the M3U parser. Views refer into the parsed text, which outlives
// the builder.
namespace ondrel::m3u {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

enum class Kind { Live = 0, Film = 1, Series = 2 };

// A cleaned group: a pointer into the builder's memo (stable for the parse), null for none.
using GroupRef = const std::string*;

inline bool sameGroup(GroupRef a, GroupRef b) { return a == b || (a && b && *a == *b); }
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
    TextSet ids;
};

class Builder {
public:
    Builder(int64_t playlistId, bool heuristics)
        : pl_(playlistId)
        , heuristics_(heuristics) {}

    void line(std::string_view raw);
    M3UCatalog build();

private:
    void emit(std::string_view url);
    GroupRef cleanGroup(std::optional<std::string_view> raw);
    int64_t rank(TextMap<int64_t>& map, GroupRef group);
    void addLive(std::string_view url, std::string_view name, GroupRef group, std::optional<std::string_view> logo,
                 std::optional<std::string_view> epg, const std::optional<M3UCatchup::Info>& cu);
    void addFilm(std::string_view url, std::string_view name, GroupRef group, std::optional<std::string_view> logo);
    // Kind typing of entries without a path kind, and series collection.
    void bareItem(std::string_view url, std::string_view name, GroupRef group, std::optional<std::string_view> logo,
                  std::optional<std::string_view> epg, std::optional<M3UCatchup::Info> cu);
    void episode(std::string_view url, std::string_view name, GroupRef group, std::optional<std::string_view> logo);
    void resolvePending();
    GStat& stat(GroupRef group);
    // The id of a new record, or nullopt when the entry repeats one already taken.
    template <typename Record>
    std::optional<std::string> claimId(std::string id, GroupRef group,
                                       std::unordered_map<std::string_view, size_t>& seen,
                                       const std::deque<Record>& records);

    int64_t pl_;
    bool heuristics_;
    std::string plText_ = std::to_string(pl_);
    // Deques keep their elements in place, so the id views in the seen maps stay valid.
    std::deque<Channel> live_;
    std::deque<Vod> vod_;
    TextMap<std::unique_ptr<SeriesAcc>> series_;
    std::vector<SeriesAcc*> seriesOrder_;
    // Id to the record that took it.
    std::unordered_map<std::string_view, size_t> seenLive_;
    std::unordered_map<std::string_view, size_t> seenVod_;
    TextMap<std::string> canon_;
    TextMap<int64_t> rankLive_, rankVod_, rankSer_;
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
    std::vector<Pend> pend_;
    // Raw group text to its cleaned form (empty: none); node values never move.
    TextMap<std::string> cleanMemo_;
    Flat flat_;
};

} // namespace ondrel::m3u
