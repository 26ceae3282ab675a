#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class PreferenceLink;
class Preferences;

// Blocks every speed test after the test service answered HTTP 429, for its "Retry-After" time
// (60 s to 6 h, 900 s when it says nothing usable), and keeps background tests an hour apart.
// The two times survive restarts in a store of 64-bit values. Safe from any thread as far as the
// store is; each operation runs whole under one lock, so two answers at once never shorten a block.
class SpeedBackoff {
public:
    static constexpr std::string_view BLOCKED_UNTIL_KEY = "speed_blocked_until";
    static constexpr std::string_view LAST_TEST_KEY = "speed_last_test";
    static constexpr int64_t BG_MIN_GAP_MS = 3'600'000;
    static constexpr int64_t DEFAULT_429_MS = 900'000;
    static constexpr int64_t MAX_WINDOW_MS = 21'600'000;
    static constexpr int64_t MIN_WINDOW_MS = 60'000;

    // 64-bit values by key; an absent key reads as 0.
    class Store {
    public:
        virtual ~Store() = default;
        virtual int64_t getLong(std::string_view key) = 0;
        virtual void putLong(std::string_view key, int64_t value) = 0;
    };

    // Over the user's preferences: directly, when they outlive it, or through a link that is
    // closed before they go.
    class DefaultsStore final : public Store {
    public:
        explicit DefaultsStore(Preferences& preferences);
        explicit DefaultsStore(std::shared_ptr<PreferenceLink> link);
        int64_t getLong(std::string_view key) override;
        void putLong(std::string_view key, int64_t value) override;

    private:
        const std::shared_ptr<PreferenceLink> link_;
    };

    class MemoryStore final : public Store {
    public:
        int64_t getLong(std::string_view key) override;
        void putLong(std::string_view key, int64_t value) override;

    private:
        std::mutex lock_;
        std::map<std::string, int64_t, std::less<>> values_;
    };

    // Reads the wall time of `clock`, which must outlive the back-off.
    explicit SpeedBackoff(std::shared_ptr<Store> store, const Clock& clock = Clock::system());

    bool blocked();
    int64_t blockedForMs();
    void onRateLimited(std::optional<std::string_view> retryAfter);
    void onTestStarted();
    bool backgroundAllowed();

    // A status by which the service itself refuses for now: 429 and every 5xx. It starts the
    // block like a 429, for its "Retry-After" or the default.
    static bool backsOff(int status) { return status == 429 || (status >= 500 && status <= 599); }

    // The wait a "Retry-After" value asks for: whole seconds or an HTTP date; none when unusable.
    static std::optional<int64_t> parseRetryAfterMs(std::optional<std::string_view> header, int64_t nowMs);

private:
    // Both with the lock held.
    bool blockedNow();
    int64_t remainingMs();

    std::shared_ptr<Store> store_;
    const Clock& clock_;
};

} // namespace ondrel
