#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ondrel {

// Memory of the shrink guard: a playlist whose download suddenly lost nearly all of its
// rows is believed only after the same text was seen three times over a day. Kept in
// "m3u_shrink.json" beside the catalog so that it survives restarts. Thread-safe.
class M3UShrinkStore {
public:
    struct Entry {
        int64_t fp = 0;    // fingerprint of the shrunken text
        int64_t first = 0; // ms of the first sighting
        int64_t last = 0;  // ms of the last counted sighting
        int64_t n = 0;     // counted sightings
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    enum class Verdict { blockFirst, blockWait, accept };

    static constexpr int64_t suspiciousMinPrev = 50;
    static constexpr int64_t suspiciousShrinkPct = 5;
    static constexpr int64_t sightingGapMs = 600000;
    static constexpr int64_t minSightings = 3;
    static constexpr int64_t confirmMs = 86400000;
    static constexpr const char* fileName = "m3u_shrink.json";

    // Without a file the store lives in memory only. A missing or unreadable file starts empty.
    explicit M3UShrinkStore(std::optional<std::filesystem::path> file = std::nullopt);

    Verdict decide(int64_t playlistId, int64_t fp, int64_t nowMs);
    void clear(int64_t playlistId);
    // A new total below 5 % of at least 50 stored rows.
    static bool suspicious(int64_t prev, int64_t now);
    int64_t lastCount() const;
    std::optional<Entry> entry(int64_t playlistId) const;

private:
    void save() const; // under lock_; errors are ignored, the map stays in force

    std::optional<std::filesystem::path> file_;
    mutable std::mutex lock_;
    std::map<std::string, Entry> map_;
    int64_t lastCount_ = 0;
};

} // namespace ondrel
