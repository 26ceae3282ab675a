#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ondrel {

class Clock;

// For the last 30 minutes: which channels each server host refused, and which channels
// opened cleanly from which host. The channel key is a hash of the channel id that holds
// for one run of the program; nothing is stored. Main thread only.
class RefusalEvidence final {
public:
    static constexpr int64_t WINDOW_MS = 1800000;

    // `clock` must outlive the evidence; the window runs on its wall clock.
    explicit RefusalEvidence(const Clock& clock);

    void onRefusal(const std::optional<std::string>& host, int64_t channelKey);
    // A clean play acquits its host of every refusal.
    void onClean(const std::optional<std::string>& host, int64_t channelKey);
    void onNetworkChanged();

    // Different channels the host refused within the window; prunes the older ones.
    int distinctRefused(const std::optional<std::string>& host);
    // Some channel played from the host within the window.
    bool hostWitness(const std::optional<std::string>& host) const;
    // Another channel played within the window, from any host.
    bool otherChannelOpened(int64_t channelKey) const;

private:
    struct Clean {
        std::optional<std::string> host;
        int64_t atMs = 0;
    };

    const Clock& clock_;
    std::map<std::string, std::map<int64_t, int64_t>> refused_;
    std::map<int64_t, Clean> clean_;
};

} // namespace ondrel
