#pragma once

#include "sources/M3UCatchup.h"
#include "sources/M3UParser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ondrel::M3UParser {
// Where the attributes of an "#EXTINF" line end: at the name comma, or the line's end.
size_t attrsEnd(std::string_view line);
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
    std::optional<std::string> group;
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
    std::optional<std::string> cleanGroup(std::optional<std::string_view> raw);
    int64_t rank(TextMap<int64_t>& map, const std::optional<std::string>& group);
    void addLive(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                 std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                 const std::optional<M3UCatchup::Info>& cu);
    void addFilm(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                 std::optional<std::string_view> logo);
    // Kind typing of entries without a path kind, and series collection.
    void bareItem(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                  std::optional<std::string_view> logo, std::optional<std::string_view> epg,
                  std::optional<M3UCatchup::Info> cu);
    void episode(std::string_view url, std::string_view name, const std::optional<std::string>& group,
                 std::optional<std::string_view> logo);
    void resolvePending();
    GStat& stat(const std::optional<std::string>& group);

    int64_t pl_;
    bool heuristics_;
    std::string plText_ = std::to_string(pl_);
    std::vector<Channel> live_;
    std::vector<Vod> vod_;
    TextMap<std::unique_ptr<SeriesAcc>> series_;
    std::vector<SeriesAcc*> seriesOrder_;
    TextSet seenLive_;
    TextSet seenVod_;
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
    TextMap<std::string> cleanMemo_;
    Flat flat_;
};

} // namespace ondrel::m3u
