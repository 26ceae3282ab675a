#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ondrel::bench {

// The shape of a generated M3U playlist. Shares are percentages of all entries; the rest of
// the entries are series episodes.
struct M3uGenOptions {
    size_t entries = 100000;
    uint64_t seed = 1;
    bool crlf = false;
    bool bom = false;
    int livePercent = 45;
    int filmPercent = 25;
    // Entries whose address carries no /live/, /movie/ or /series/ path (plain .ts, .m3u8,
    // .mp4 addresses), so that they must be typed from their evidence.
    int barePercent = 20;
    // Live entries with catch-up attributes.
    int catchupPercent = 25;
};

// What the generator wrote, by the kind it meant each entry to be.
struct M3uGenCounts {
    size_t live = 0;
    size_t films = 0;
    size_t series = 0;
    size_t episodes = 0;
    uint64_t bytes = 0;
};

// Writes the playlist to the file, streaming; the same options give the same bytes.
M3uGenCounts writeM3u(const std::filesystem::path& file, const M3uGenOptions& options);

// A playlist of the default shape with that many entries in the generated folder, made on
// first use and reused afterwards.
std::filesystem::path m3uInput(size_t entries, uint64_t seed = 1);

} // namespace ondrel::bench
