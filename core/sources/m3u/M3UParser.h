#pragma once

#include "core/records/Channel.h"
#include "core/records/VodSeries.h"
#include "core/sources/m3u/M3UAttrs.h"
#include "core/sources/m3u/XtreamDetails.h"

#include <cstdint>
#include <functional>
#include <memory>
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
    int64_t unplayable = 0; // address lines left out: their scheme never plays

    bool parsedAny() const { return valid && (!channels.empty() || !vod.empty() || !series.empty()); }

    friend bool operator==(const M3UCatalog&, const M3UCatalog&) = default;
};

namespace m3u {
class Builder;
}

// A text read as far as its fingerprint, validity and row count; its records are made only when
// asked for, so a caller that finds the text already stored pays neither their time nor their
// memory. The text must outlive the reading.
class M3UReading {
public:
    // Reads on up to `threads` threads in about `pieces` pieces (1: in one go). `passed`, when
    // given, is told each part of the text as the reading goes past it: its bytes are looked at
    // again only when the records are made.
    M3UReading(std::string_view text, int64_t playlistId, bool heuristics, size_t pieces, size_t threads,
               const std::function<void(std::string_view)>& passed = {});
    M3UReading(M3UReading&&) noexcept;
    M3UReading& operator=(M3UReading&&) noexcept;
    ~M3UReading();

    int64_t fingerprint() const { return fingerprint_; }
    bool valid() const { return valid_; }
    // The channels (separators included), films and series the records will hold.
    int64_t total() const { return total_; }
    // Address lines left out: their scheme never plays.
    int64_t unplayable() const { return unplayable_; }
    // The records, made once: the reading is spent after it.
    M3UCatalog catalog() &&;
    // The catalog without its records: fingerprint, validity and typing.
    M3UCatalog recordless() const;
    // One section's records, as catalog() makes them; each section is made at most once, and
    // only while the text is there.
    std::vector<Channel> channels();
    std::vector<Vod> films();
    std::vector<M3USeries> series();
    // The channels as channels() makes them, in batches handed to `batch` one after another;
    // they are not made again.
    void channelBatches(const std::function<void(std::vector<Channel>&)>& batch);
    // The films as films() makes them, in batches handed to `batch` one after another, so the
    // whole film list is never held; they are not made again.
    void filmBatches(const std::function<void(std::vector<Vod>&)>& batch);
    // Frees what made the channels once they are made, or no longer wanted.
    void releaseChannels();

private:
    // Tells passed_ of the whole text, after each batch of records.
    std::function<void()> batchDone() const;
    std::unique_ptr<const std::string> converted_; // the text in UTF-8, when it was not
    std::unique_ptr<m3u::Builder> builder_;
    // The text read and who is told of each part passed; the records are made in batches, and
    // the whole text is passed again after each.
    std::string_view text_;
    std::function<void(std::string_view)> passed_;
    size_t threads_ = 1;
    int64_t fingerprint_ = 0;
    bool valid_ = false;
    int64_t total_ = 0;
    int64_t unplayable_ = 0;
};

// The M3U and M3U8 parser: a pure function of the text and the playlist id.
namespace M3UParser {

inline constexpr int parserVersion = 2;

// The text may be any bytes: a legacy encoding is converted, other ill-formed UTF-8 is read
// as U+FFFD (m3u::playlistUtf8).
M3UCatalog parseAll(std::string_view text, int64_t playlistId, bool heuristics);
// parseAll up to its records, on as many threads as it would use.
M3UReading read(std::string_view text, int64_t playlistId, bool heuristics,
                const std::function<void(std::string_view)>& passed = {});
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
