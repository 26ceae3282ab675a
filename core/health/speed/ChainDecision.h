#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The kind of event the stall chain decides about.
enum class EventKind { STALL, OPEN_FAIL, HARD_ERROR };
// What to measure.
enum class Measure { NONE, CHECK, VERDICT };

std::string_view name(EventKind kind);
std::optional<EventKind> eventKindFromName(std::string_view name);
std::string_view name(Measure measure);
std::optional<Measure> measureFromName(std::string_view name);

// The stall chain's answer to one event. The first eight values are fixed when it is made; the
// chain may set the three flags afterwards, so the session shares one instance.
class ChainDecision {
public:
    static constexpr int64_t DEFAULT_START_DELAY_MS = 1500;
    static constexpr int64_t NO_BYTE_CAP = std::numeric_limits<int64_t>::max();
    static constexpr int64_t DEFAULT_MAX_MS = 10'000;

    ChainDecision(Measure measure, std::string rule, int64_t startDelayMs = DEFAULT_START_DELAY_MS,
                  int64_t checkAfterSilenceMs = 0, int64_t checkDelayFromEventMs = 0,
                  int64_t maxBytes = NO_BYTE_CAP, int64_t maxMs = DEFAULT_MAX_MS,
                  bool escalateOnSlowAudit = false);

    Measure measure() const { return measure_; }
    const std::string& rule() const { return rule_; }
    int64_t startDelayMs() const { return startDelayMs_; }
    int64_t checkAfterSilenceMs() const { return checkAfterSilenceMs_; }
    int64_t checkDelayFromEventMs() const { return checkDelayFromEventMs_; }
    int64_t maxBytes() const { return maxBytes_; }
    int64_t maxMs() const { return maxMs_; }
    bool escalateOnSlowAudit() const { return escalateOnSlowAudit_; }

    bool cancelRunningTest = false; // a running test must be cancelled
    bool sourceCause = false;       // the source itself is the likely cause
    bool noCard = false;            // no stall card for this stall

private:
    Measure measure_;
    std::string rule_;
    int64_t startDelayMs_;
    int64_t checkAfterSilenceMs_;
    int64_t checkDelayFromEventMs_;
    int64_t maxBytes_;
    int64_t maxMs_;
    bool escalateOnSlowAudit_;
};

} // namespace ondrel
