#pragma once

#include "core/records/Channel.h"
#include "core/records/VodSeries.h"
#include "core/sources/m3u/M3UAttrs.h"
#include "core/sources/m3u/XtreamDetails.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// How the entries without a path kind were typed.
struct M3UTyping {
    int64_t bare = 0;
    int64_t bareLive = 0;
    int64_t bareVod = 0;
    int64_t bareSeries = 0;
    int64_t ambiguousLive = 0;
    std::string flatSignals{};

    friend bool operator==(const M3UTyping&, const M3UTyping&) = default;
};

// One series of an M3U playlist with its episodes in the order they were read.
struct M3USeries {
    Series series{};
    std::vector<XtreamSeriesEp> episodes{};

    // The episodes by season, seasons ascending ("Staffel <n>"), each season's episodes by
    // number and, for equal numbers, in listed order.
    std::vector<XtreamSeriesSeasonRaw> seasons() const;

    friend bool operator==(const M3USeries&, const M3USeries&) = default;
};

// The catalog content of one M3U text.
struct M3UCatalog {
    std::vector<Channel> channels{};
    std::vector<Vod> vod{};
    std::vector<M3USeries> series{};
    int64_t fp = 0;
    M3UTyping typing{};
    bool valid = false;

    bool parsedAny() const { return valid && (!channels.empty() || !vod.empty() || !series.empty()); }

    friend bool operator==(const M3UCatalog&, const M3UCatalog&) = default;
};

// The M3U and M3U8 parser: a pure function of the text and the playlist id.
namespace M3UParser {

inline constexpr int parserVersion = 2;

// The text may be any bytes: a legacy encoding is converted, other ill-formed UTF-8 is read
// as U+FFFD (m3u::playlistUtf8).
M3UCatalog parseAll(std::string_view text, int64_t playlistId, bool heuristics);
std::vector<Channel> parse(std::string_view text, int64_t playlistId);
std::vector<Vod> parseVod(std::string_view text, int64_t playlistId);

// Turns the decoration rows of a channel list into separators and numbers the real channels.
std::vector<Channel> applyInfoSeparators(std::vector<Channel> channels);

// The line and address rules; they expect valid UTF-8.
// The name after the name comma, trimmed; refers into the line.
std::string_view extinfName(std::string_view line);
// Values refer into the given text.
M3UAttrs attrsOf(std::string_view text);
int64_t durationOf(std::string_view line);
bool hasStreamScheme(std::string_view line);
// 0 live, 1 film, 2 series, -1 none.
int pathKind(std::string_view url);
std::optional<std::string> extOf(std::string_view url);
// FNV-1a (64 bits) over the UTF-16 code units, lower-case hexadecimal without leading zeros.
std::string fnv64(std::string_view text);

} // namespace M3UParser

} // namespace ondrel
