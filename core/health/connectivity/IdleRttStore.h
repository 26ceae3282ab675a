#pragma once

#include "core/base/Clock.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class PreferenceLink;
class Preferences;

// The connect time each network shows when idle, kept for 14 days under the network's private
// identifier, so that the report's second test can tell whether latency rises under load.
class IdleRttStore {
public:
    static constexpr std::string_view PREFIX = "idle_rtt.";
    static constexpr int64_t MAX_AGE_MS = 1'209'600'000;

    // Reads the wall time of `clock`, which must outlive the store.
    IdleRttStore(std::shared_ptr<SpeedKv> kv, std::shared_ptr<NetKeyPrivacy> privacy,
                 const Clock& clock = Clock::system());

    // Over the user's preferences, which must outlive it, or over a link to them.
    static std::shared_ptr<IdleRttStore> overPreferences(Preferences& preferences);
    static std::shared_ptr<IdleRttStore> overPreferences(const std::shared_ptr<PreferenceLink>& link);
    // The process-wide store. Until the application installs one over its preferences it is an
    // in-memory store, so early callers lose their values but never fail.
    static std::shared_ptr<IdleRttStore> shared();
    static void setShared(std::shared_ptr<IdleRttStore> store);

    // Only known networks and times above 0 are stored, always under the private identifier.
    void record(const std::optional<std::string>& netKey, int64_t ms);
    // The stored time when at most 14 days old.
    std::optional<int64_t> get(const std::optional<std::string>& netKey);
    void clear();

    // "<ms>;<epoch ms>".
    static std::string encode(int64_t ms, int64_t atMs);
    static std::optional<int64_t> decode(const std::optional<std::string>& text, int64_t nowMs,
                                         int64_t maxAgeMs);

private:
    std::optional<std::string> privateId(const std::optional<std::string>& netKey);

    std::shared_ptr<SpeedKv> kv_;
    std::shared_ptr<NetKeyPrivacy> privacy_;
    const Clock& clock_;
};

} // namespace ondrel
