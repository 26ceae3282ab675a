#pragma once

#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/SpeedReference.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

class PreferenceLink;
class Preferences;

// The per-network speed history made private, persistent and safe from any thread: every key
// is replaced by its salted hash before it is used or stored, the history and the last figure
// of up to 8 networks survive restarts, and networks unseen for 14 days are purged at the
// first use after start.
//
// Lock order: this store's lock, then the privacy lock (hashing), then the path watcher's lock
// (currentKey); nothing takes them the other way round.
class SpeedRefStore {
public:
    using CurrentKey = std::function<std::optional<std::string>()>;
    using Last = std::vector<std::pair<std::string, double>>; // hashed key, Mbit/s; oldest first

    static constexpr std::string_view KEY = "net_speed_ref";
    static constexpr std::string_view LAST_KEY = "net_speed_last";
    static constexpr std::string_view LAST_LB_PREFIX = "net_speed_last_lb_";
    static constexpr size_t LAST_MAX_NETS = 8;
    // Removed with the history: the report history and the idle round trips.
    static constexpr std::string_view REPORT_HISTORY_KEY = "st_report_hist";
    static constexpr std::string_view IDLE_RTT_PREFIX = "idle_rtt.";

    // Reads the wall time of `clock`, which must outlive the store.
    SpeedRefStore(std::shared_ptr<SpeedKv> kv, std::shared_ptr<NetKeyPrivacy> privacy, const Clock& clock,
                  CurrentKey currentKey);
    SpeedRefStore(const SpeedRefStore&) = delete;
    SpeedRefStore& operator=(const SpeedRefStore&) = delete;

    // Over the user's preferences (which must outlive it) or over a link to them, with the
    // system clock and the shared path watcher's key.
    static std::shared_ptr<SpeedRefStore> overPreferences(Preferences& preferences);
    static std::shared_ptr<SpeedRefStore> overPreferences(const std::shared_ptr<PreferenceLink>& link);
    // The process-wide store. Until the application installs one over its preferences it keeps
    // everything in memory.
    static std::shared_ptr<SpeedRefStore> shared();
    static void setShared(std::shared_ptr<SpeedRefStore> store);

    // Every key below is the network's plain key (none when unknown).
    bool lastIsLowerBound(const std::optional<std::string>& key);
    std::optional<double> lastMbpsFor(const std::optional<std::string>& key);
    // The last figure is kept for any complete positive result; the history takes only a full
    // result measured outside a stall on the network the path watcher reports now. True when a
    // history sample was added.
    bool record(const std::optional<std::string>& key, double mbps, bool complete, bool duringStall,
                bool lowerBound);
    std::optional<SpeedReference::Stats> stats(const std::optional<std::string>& key);
    SpeedReference::Level classify(const std::optional<std::string>& key, double mbps);
    size_t sampleCount(const std::optional<std::string>& key);
    // Removes the history, the last figures and flags, the privacy records, the report history
    // and the idle round trips; the next hashing draws a new salt.
    void clearHistory();

    NetKeyPrivacy& privacy() const { return *privacy_; }
    // Held for the whole of every operation above; for tests of the lock order.
    std::recursive_mutex& lock() const { return lock_; }

    static bool recordBaseline(SpeedReference& ref, const std::string& key, double mbps, bool complete,
                               bool duringStall, bool changed, bool lowerBound);
    // "<percent-encoded key>,<mbps>" joined by ";".
    static std::string encodeLast(const Last& last);
    static Last decodeLast(const std::optional<std::string>& text);
    // False, leaving the list as it is, for an unusable key or a figure that is not above 0.
    static bool putLast(Last& last, const std::optional<std::string>& key, double mbps);

private:
    void load();
    // The salted key of a known network; none otherwise, or when no salt can be had, so that
    // nothing is ever stored under a plain key.
    std::optional<std::string> privateKey(const std::optional<std::string>& key);

    std::shared_ptr<SpeedKv> kv_;
    std::shared_ptr<NetKeyPrivacy> privacy_;
    const Clock& clock_;
    CurrentKey currentKey_;
    SpeedReference ref_;
    Last lastByNet_;
    bool loaded_ = false;
    mutable std::recursive_mutex lock_;
};

} // namespace ondrel
