#pragma once

#include "core/session/retry/RetryOrFailPlan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Clock;

// One refusal series per live session: consecutive refusals of one class are counted, backed
// off on a fixed ladder, handed to copy failover at the third, and for a source that never
// played given up ten minutes after the first. Main thread only.
class RefusalRetryPolicy final {
public:
    using Decision = RetryOrFailPlan::Decision;

    static constexpr std::array<int64_t, 5> BACKOFF_MS{5000, 10000, 20000, 40000, 60000};
    static constexpr int64_t STOP_AFTER_MS = 600000;
    static constexpr int COPY_AFTER = 3;
    static constexpr int MAX_GHOST_RETRIES = 2;
    static constexpr std::array<int, 6> DEFINITIVE{401, 403, 404, 410, 451, 458};
    static constexpr std::string_view CONNECT = "CONNECT";
    static constexpr std::string_view NON_MEDIA = "NON-MEDIA";
    // A refusal this soon after the session's own reconnect may be the old connection's.
    static constexpr int64_t GHOST_WINDOW_MS = 15000;

    // `clock` must outlive the policy; the series runs on its wall clock.
    explicit RefusalRetryPolicy(const Clock& clock);

    // "HTTP-<code>" for a definitive code, "HTTP-5xx" for 500 to 599, else none.
    static std::optional<std::string> refusalClass(std::optional<int> httpCode);
    static bool isImmediateCopyCode(std::optional<int> httpCode);
    // Whether the refusal status shows: two refusals or more, and the source never progressed
    // or the series is not one of connection failures.
    static bool statusLineAfterRefusals(bool everProgressed, int count,
                                        const std::optional<std::string>& cls);
    static bool isNonMediaBody(int playerErrorCode, std::optional<int> httpCode);
    static bool isConnectFailure(int playerErrorCode, std::optional<int> httpCode, bool online);

    // Counts one failure; none leaves the reopen to the ordinary back-off.
    std::optional<Decision> onError(std::optional<int> httpCode, bool neverPlayed, bool connectFailure,
                                    bool nonMedia);
    bool ghostAllowed(std::optional<int> httpCode, std::optional<int64_t> msSinceOwnReconnect) const;
    bool isHardEvidence(std::optional<int> httpCode, std::optional<int64_t> msSinceOwnReconnect) const;
    void consumeGhost() { ++ghostRetries_; }
    void stopNow() { stopped_ = true; }

    void onPlayed();
    void manualRetry();
    void reset();
    void onNetworkChanged() { checkSpent_ = false; }
    // The one stall check of a source that never delivered: true once, until a manual retry,
    // a tune or a network change.
    bool checkAllowed();

    bool stopped() const { return stopped_; }
    const std::optional<std::string>& currentClass() const { return cls_; }
    int refusals() const { return count_; }
    bool moveUsed() const { return moveUsed_; }
    void setMoveUsed(bool used) { moveUsed_ = used; }
    int ghostRetries() const { return ghostRetries_; }

private:
    static bool isGhostCode(std::optional<int> httpCode);
    void clearSeries();

    const Clock& clock_;
    std::optional<std::string> cls_;
    int count_ = 0;
    int64_t firstAt_ = 0;
    bool copiesTried_ = false;
    bool stopped_ = false;
    bool checkSpent_ = false;
    int ghostRetries_ = 0;
    bool moveUsed_ = false;
};

} // namespace ondrel
