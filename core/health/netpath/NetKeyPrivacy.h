#pragma once

#include "core/health/netpath/SpeedKv.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// Turns network keys into salted hashes before anything is stored, and remembers when each
// hashed network was last seen so that networks gone for 14 days can be purged.
class NetKeyPrivacy {
public:
    static constexpr int64_t MAX_AGE_MS = 1'209'600'000;
    static constexpr std::string_view SALT = "np_salt";
    static constexpr std::string_view SEEN = "np_seen";
    static constexpr size_t MAX_SEEN = 16;

    using Seen = std::vector<std::pair<std::string, int64_t>>; // hashed key, epoch ms; oldest first
    // Fills the buffer with secure random bytes; false when it could not.
    using RandomSource = std::function<bool(void* buffer, size_t size)>;

    // random: the kernel's secure source unless a test gives another.
    explicit NetKeyPrivacy(std::shared_ptr<SpeedKv> kv, RandomSource random = {});

    // Every privacy object of the process shares this lock, so that the salt is drawn once and
    // the seen list is never rewritten from two threads at a time; callers hold it around
    // their hashing and recording.
    std::recursive_mutex& lock() const;

    // 16 hex digits: the first 8 bytes of SHA-256(salt, NUL, key).
    static std::string hash(std::string_view salt, std::string_view key);
    // The install's salt, made on first need. None when the random source fails or the stored
    // salt is empty: nothing is then to be stored under a weak salt.
    std::optional<std::string> salt();
    // The hash of a known key, none when there is no salt; anything else unchanged.
    std::optional<std::string> hashed(const std::optional<std::string>& key);
    void touch(const std::optional<std::string>& hashedKey, int64_t nowMs);
    // Networks not seen for more than 14 days, now removed from the seen list.
    std::set<std::string> takeStale(int64_t nowMs);
    void clearAll();

    static std::string encodeSeen(const Seen& seen);
    static Seen decodeSeen(const std::optional<std::string>& text);
    static std::set<std::string> stale(const Seen& seen, int64_t nowMs, int64_t maxAgeMs);

private:
    std::shared_ptr<SpeedKv> kv_;
    RandomSource random_;
};

} // namespace ondrel
