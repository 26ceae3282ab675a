#pragma once

#include "core/net/Http.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/m3u/M3UShrinkStore.h"
#include "core/sources/m3u/M3UTextFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The M3U download of a sync: the text of a playlist address, its parse refused when it is
// no playlist or a collapse not yet proven, and the short memo that lets the three sections
// of one sync share one download.
namespace ondrel::M3UFetch {

inline constexpr const char* userAgent = "OndrelPlayer/2.0";
inline constexpr double timeoutSec = 60;

// One GET of an http or https address, the body as UTF-8 (m3u::playlistUtf8) in a file of the
// program's temporary folder, gone on every way out (M3UTextFile); at most the client's memory
// bound, as for a body read into memory. Throws XtreamError "Bad URL" or "HTTP <code>";
// transport errors pass through as net::HttpError (also "Cancelled" soon after `cancel` is set).
std::shared_ptr<const M3UTextFile> getTextFile(const net::HttpClient& http, std::string_view url,
                                               std::shared_ptr<net::CancelToken> cancel = nullptr);

// Parses the text and applies the validity rule and the shrink guard: XtreamError
// "Invalid M3U body" or "Suspicious M3U shrink". oldRows is the playlist's stored channel,
// film and series rows (0 when they could not be read, which disables the guard).
M3UCatalog checkedCatalog(std::string_view text, std::optional<int64_t> playlistId, int64_t oldRows,
                          bool manualSync, M3UShrinkStore& shrink, int64_t nowMs);
// checkedCatalog's rules over a text already read up to its records, whose records are not made.
void checkReading(const M3UReading& reading, std::optional<int64_t> playlistId, int64_t oldRows,
                  bool manualSync, M3UShrinkStore& shrink, int64_t nowMs);
// The shrink guard alone, over a valid parse's fingerprint and row count.
void guardShrink(int64_t playlistId, int64_t fingerprint, int64_t total, int64_t oldRows, bool manualSync,
                 M3UShrinkStore& shrink, int64_t nowMs);

} // namespace ondrel::M3UFetch

namespace ondrel {

// The last accepted parse, for 120 seconds. Keyed by playlist and address: ids inside a
// parse carry its playlist id, so another playlist with the same address must not get it.
class M3UMemo {
public:
    static constexpr int64_t lifetimeMs = 120000;

    // The parts of a parse freed once their section is written: the sections are written one
    // after another (live, films, series), and a written part would otherwise stay beside the
    // rows the program reads back.
    enum class Part { channels, films };
    struct Kept {
        std::shared_ptr<const M3UCatalog> catalog{};
        bool withChannels = true;
        bool withFilms = true;
    };
    // No catalog when none is kept for the playlist and address, or it is too old.
    Kept get(int64_t playlistId, std::string_view url, int64_t nowMs) const;
    void put(int64_t playlistId, std::string url, int64_t nowMs, std::shared_ptr<M3UCatalog> catalog);
    // A parse read up to its records: each part's records are made when a section first asks
    // for them (complete), so that only one section's records are there at a time. The reading
    // refers into the text, which is kept with it.
    void put(int64_t playlistId, std::string url, int64_t nowMs, std::shared_ptr<const M3UTextFile> text,
             M3UReading reading);
    // The kept parse with the records of the parts asked for made, unless a part was freed. No
    // catalog when the parse kept for the playlist and address is no longer `catalog`. Once every
    // part is made or freed, the reading and its text go.
    Kept complete(int64_t playlistId, std::string_view url, const M3UCatalog* catalog, bool channels,
                  bool films, bool series);
    // The films of a kept reading whose films are not made yet, in batches: `write` gets a
    // function that hands them over one batch after another. False, and `write` not called,
    // when there is no such reading (the films are then taken from the catalog). Once `write`
    // returns the films are spent: a part asked for again is downloaded again.
    using FilmBatches = std::function<void(const std::function<void(std::vector<Vod>&)>&)>;
    bool streamFilms(int64_t playlistId, std::string_view url, int64_t nowMs,
                     const std::function<void(const FilmBatches&)>& write);
    // streamFilms for the channels of a reading whose channels are not made yet.
    using ChannelBatches = std::function<void(const std::function<void(std::vector<Channel>&)>&)>;
    bool streamChannels(int64_t playlistId, std::string_view url, int64_t nowMs,
                        const std::function<void(const ChannelBatches&)>& write);
    // Frees that part of the playlist's kept parse; the rest stays. Of a reading the channels'
    // rows go with the channels, and the films stay to be streamed; with the films the series
    // are made now and the reading goes. False, and nothing freed, while anyone else holds the
    // parse.
    bool drop(int64_t playlistId, Part part);
    void clear();

private:
    struct Slot {
        int64_t playlistId;
        std::string url;
        int64_t atMs;
        std::shared_ptr<M3UCatalog> catalog;
        bool withChannels = true;
        bool withFilms = true;
        // The reading the parts not made yet come from, and the text it refers into.
        std::shared_ptr<const M3UTextFile> text{};
        std::unique_ptr<M3UReading> reading{};
        bool madeChannels = true;
        bool madeFilms = true;
        bool madeSeries = true;
    };
    // The kept reading's part handed to `write` unless it is made or freed already.
    bool streamPart(int64_t playlistId, std::string_view url, int64_t nowMs, Part part,
                    const std::function<void(M3UReading&)>& write);
    // Frees the reading once no part is left to make from it.
    static void releaseSpent(Slot& slot);
    mutable std::mutex lock_;
    std::optional<Slot> slot_;
};

} // namespace ondrel
