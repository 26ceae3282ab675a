/*
 * Holds back a shrunken playlist text until it has been seen often enough and for long enough. The
 * constructor loads the map from the file; from then on the map in memory decides and each change
 * to it rewrites the whole file. The public methods that touch the map or the last count take the
 * lock, and save relies on its caller holding it.
 */
#include "core/sources/m3u/M3UShrinkStore.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace ondrel {

namespace {

std::map<std::string, M3UShrinkStore::Entry> load(const std::filesystem::path& file) {
    std::map<std::string, M3UShrinkStore::Entry> map;
    std::ifstream in(file, std::ios::binary);
    if (!in) return map;
    std::ostringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: malformed text gives a discarded value, handled like a
    // missing file.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return map;
    for (const auto& [key, value] : json.items()) {
        // Every member is required; one broken entry makes the whole file unreadable.
        if (!value.is_object()) return {};
        M3UShrinkStore::Entry entry;
        for (auto [name, field] : {std::pair{"fp", &entry.fp}, std::pair{"first", &entry.first},
                                   std::pair{"last", &entry.last}, std::pair{"n", &entry.n}}) {
            auto it = value.find(name);
            if (it == value.end() || !it->is_number_integer()) return {};
            *field = it->get<int64_t>();
        }
        map[key] = entry;
    }
    return map;
}

// Writes a complete new file beside the old one and renames it over, so a crash leaves
// either the old or the new map.
bool writeAtomically(const std::filesystem::path& file, const std::string& content) {
    auto temporary = file;
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // The call stands before "&& ok" so that it runs even after a failed write; likewise close,
    // which must release the descriptor. Syncing before the rename puts the content on disk before
    // the name points to it.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

} // namespace

M3UShrinkStore::M3UShrinkStore(std::optional<std::filesystem::path> file)
    : file_(std::move(file)) {
    if (file_) map_ = load(*file_);
}

// One entry per playlist: a different fingerprint replaces it and starts again at one sighting.
// With the same text at 0, 10 and 20 minutes the count reaches 3, yet the verdict stays blockWait
// until a call at 24 hours or later.
M3UShrinkStore::Verdict M3UShrinkStore::decide(int64_t playlistId, int64_t fp, int64_t nowMs) {
    std::lock_guard guard(lock_);
    const std::string key = std::to_string(playlistId);
    auto it = map_.find(key);
    if (it != map_.end() && it->second.fp == fp) {
        // The gap runs from the last counted sighting, not the last call, so frequent calls cannot
        // keep postponing the next count.
        Entry& entry = it->second;
        // Repeats within ten minutes do not count.
        if (nowMs - entry.last > sightingGapMs - 1) {
            entry.last = nowMs;
            entry.n += 1;
            save();
        }
        lastCount_ = entry.n;
        if (entry.n < minSightings || nowMs - entry.first < confirmMs) return Verdict::blockWait;
        // Acceptance forgets the entry, so the same text starts over if it is put to decide again;
        // lastCount_ keeps the final count.
        map_.erase(it);
        save();
        return Verdict::accept;
    }
    map_[key] = Entry{fp, nowMs, nowMs, 1};
    save();
    lastCount_ = 1;
    return Verdict::blockFirst;
}

void M3UShrinkStore::clear(int64_t playlistId) {
    std::lock_guard guard(lock_);
    if (map_.erase(std::to_string(playlistId)) > 0) save();
}

// Integer arithmetic without rounding: for prev 1000, 49 rows are suspicious and 50 are not.
bool M3UShrinkStore::suspicious(int64_t prev, int64_t now) {
    return prev >= suspiciousMinPrev && now * 100 < prev * suspiciousShrinkPct;
}

int64_t M3UShrinkStore::lastCount() const {
    std::lock_guard guard(lock_);
    return lastCount_;
}

std::optional<M3UShrinkStore::Entry> M3UShrinkStore::entry(int64_t playlistId) const {
    std::lock_guard guard(lock_);
    auto it = map_.find(std::to_string(playlistId));
    if (it == map_.end()) return std::nullopt;
    return it->second;
}

void M3UShrinkStore::save() const {
    if (!file_) return;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, entry] : map_)
        json[key] = {{"fp", entry.fp}, {"first", entry.first}, {"last", entry.last}, {"n", entry.n}};
    writeAtomically(*file_, json.dump());
}

} // namespace ondrel
