#pragma once

#include "core/sources/m3u/M3UCatchup.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The first pass of a parse: the lines of one piece of the text read into entries, with
// everything about an entry that does not depend on the entries before it. Pieces cut by
// sliceStarts are read on their own, side by side; the builder then takes their entries in
// order. Views refer into the parsed text.
namespace ondrel::m3u {

// Entry signs of the kind typing.
enum Sign : uint8_t {
    WeakEpisode = 1,
    Year = 2,
    TmdbPoster = 4,
    VideoExt = 8,
    LiveExt = 16,
    PositiveDuration = 32,
    GuideId = 64,
};

// What an entry has; Entry::bits.
enum EntryBit : uint8_t {
    HashInUrl = 1, // the address holds "#"
    HasLogo = 2,
    HasEpg = 4,
    // An "#EXTINF" line came before the entry in its piece: its duration is known here.
    OwnDuration = 8,
    LongDuration = 16,   // that duration is positive
    DecorationName = 32, // the name marks an info separator row
    StrongEpisode = 64,  // a bare entry whose name holds the strong season and episode code
};

// The season and episode code of an episode's name, its series title and its address hash.
struct EpisodeFacts {
    int64_t season = 1;
    int64_t episode = 0;
    bool matched = false;
    // The series title: the name before the code with its tail trimmed, else the name; empty
    // when both are blank (the series is then named after the group).
    std::string_view title;
    const std::string* folded = nullptr; // title lower-cased (in ScanPart::foldedTitles)
    uint64_t address = 0;                // fnv64 of the address
};

// A raw group text cleaned: no-break spaces become spaces, the ends are trimmed of white space
// and line breaks, and runs of white space inside become one space.
std::string cleanedGroup(std::string_view raw);

// One address line with the "#EXTINF" entry it ends.
struct Entry {
    std::string_view url;
    uint64_t hash = 0;     // AddressHash of the address
    std::string_view name; // the name rule applied: the "#EXTINF" name, else tvg-name, else empty
    std::string_view logo; // HasLogo
    std::string_view epg;  // the guide id (HasEpg)
    int32_t group = -1;    // index in ScanPart::groups; -1 for none
    int32_t catchup = -1;  // index in ScanPart::catchups
    int32_t episode = -1;  // index in ScanPart::episodes: path-typed or possible episodes
    int8_t kind = -1;      // pathKind
    uint8_t bits = 0;
    uint8_t signs = 0; // of a bare entry, all but PositiveDuration
};

// A raw group text of a piece (group-title, else "#EXTGRP:") with its cleaned form.
struct PieceGroup {
    std::string cleaned; // no-break spaces made spaces, trimmed, runs of white space as one space
    std::string folded;  // cleaned, lower-cased: groups that fold alike are one group
};

// One piece of the text, read.
struct ScanPart {
    std::vector<Entry> entries;
    std::vector<PieceGroup> groups;
    std::unordered_map<std::string_view, int32_t> groupIndex; // raw text to its index in groups
    std::vector<M3UCatchup::Info> catchups;
    std::vector<EpisodeFacts> episodes;
    std::unordered_map<std::string_view, std::string> foldedTitles; // series title to lower case
    std::deque<std::string> cleanedNames; // names that had control characters, without them
    uint32_t fp = 0;                      // the fingerprint accumulator of the piece alone
    uint64_t hashedLines = 0;             // non-empty raw lines
    int64_t nonEmpty = 0;
    int64_t schemeLines = 0;
    int64_t unplayable = 0; // address lines of a scheme the player never plays, left out
    bool headerSeen = false;
    bool header = false;
    bool extinfUrl = false;
    bool marker = false;
    bool extinfSeen = false;
    int64_t lastDuration = -1; // of the piece's last "#EXTINF" line (extinfSeen)
};

// Reads one piece; first: it is the beginning of the text (a byte-order mark is dropped).
ScanPart scanPiece(std::string_view piece, bool first);

} // namespace ondrel::m3u
