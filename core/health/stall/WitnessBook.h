#pragma once

#include "core/base/Clock.h"
#include "core/health/stall/Witness.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace ondrel {

// Clean stretches of playback (at least 15 s without a stall) per network, so that a stall can
// be told apart as the source's fault when another channel just played cleanly.
class WitnessBook {
public:
    static constexpr int64_t FULL_CLEAN_MS = 60'000;
    static constexpr int64_t FULL_VALID_MS = 90'000;
    static constexpr int64_t SHORT_CLEAN_MS = 15'000;
    static constexpr int64_t SHORT_VALID_MS = 45'000;
    static constexpr size_t MAX_ENTRIES = 20;

    // Reads the uptime; the clock must outlive the book.
    explicit WitnessBook(const Clock& clock);

    void cleanStart(const std::string& netKey, int64_t channelId, std::optional<std::string> host,
                    double rKbps);
    void cleanEnd();
    void onNetworkChanged();

    std::optional<Witness> current(const std::string& netKey, std::optional<int64_t> now = std::nullopt);
    std::optional<Witness> otherChannelWitness(const std::string& netKey, int64_t channelId,
                                               std::optional<double> rKbps,
                                               std::optional<int64_t> now = std::nullopt) const;
    bool otherChannelWitnessSince(const std::string& netKey, int64_t channelId, int64_t since) const;

    static bool sameHost(const std::optional<Witness>& witness, const std::optional<std::string>& host);

    size_t entryCount() const { return list_.size(); }

private:
    struct W {
        std::string netKey;
        int64_t endAt = 0;
        int64_t ch = 0;
        std::optional<std::string> host;
        double r = 0;
        int64_t cleanMs = 0;
    };

    static Witness witnessOf(const W& entry);
    static bool valid(const W& entry, int64_t now);
    std::optional<Witness> ongoingWitness(int64_t now) const;
    bool ongoingCounts(int64_t now) const;

    const Clock& clock_;
    std::deque<W> list_;
    int64_t ongoingFrom_ = -1;
    int64_t ongoingCh_ = 0;
    std::optional<std::string> ongoingHost_;
    double ongoingR_ = 0;
    std::string ongoingNet_;
};

} // namespace ondrel
