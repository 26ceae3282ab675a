/*
 * Groups errors in a row into a series of one class and answers each with a wait, a search for
 * copies, a stop or nothing. onError() drives the series: the class is found first, a change of
 * class starts a new count, and count and age then choose the decision. Playing or a manual retry
 * ends the series. A separate count of ghost retries limits how long a refusal soon after an own
 * reconnect is excused.
 */
#include "core/session/retry/RefusalRetryPolicy.h"

#include "core/base/Clock.h"

#include <algorithm>

namespace ondrel {

namespace {

bool transient(std::string_view cls) {
    return cls == "HTTP-5xx" || cls == RefusalRetryPolicy::CONNECT;
}

} // namespace

RefusalRetryPolicy::RefusalRetryPolicy(const Clock& clock)
    : clock_(clock) {}

std::optional<std::string> RefusalRetryPolicy::refusalClass(std::optional<int> httpCode) {
    if (!httpCode) return std::nullopt;
    // The list is searched before the range, so a listed code keeps a class of its own. Other 5xx
    // codes share one, and 500 followed by 502 continues the same series.
    if (std::ranges::find(DEFINITIVE, *httpCode) != DEFINITIVE.end())
        return "HTTP-" + std::to_string(*httpCode);
    if (*httpCode >= 500 && *httpCode <= 599) return "HTTP-5xx";
    return std::nullopt;
}

bool RefusalRetryPolicy::isImmediateCopyCode(std::optional<int> httpCode) {
    return httpCode == 404 || httpCode == 410;
}

bool RefusalRetryPolicy::statusLineAfterRefusals(bool everProgressed, int count,
                                                 const std::optional<std::string>& cls) {
    // Once the source has progressed, connection failures alone no longer bring up the line; a
    // class must be known and be another one.
    return count >= 2 && (!everProgressed || (cls && *cls != CONNECT));
}

bool RefusalRetryPolicy::isNonMediaBody(int playerErrorCode, std::optional<int> httpCode) {
    return !httpCode && (playerErrorCode == 3003 || playerErrorCode == 3004);
}

bool RefusalRetryPolicy::isConnectFailure(int playerErrorCode, std::optional<int> httpCode, bool online) {
    return online && !httpCode && (playerErrorCode == 2001 || playerErrorCode == 2002);
}

std::optional<RefusalRetryPolicy::Decision> RefusalRetryPolicy::onError(std::optional<int> httpCode,
                                                                        bool neverPlayed, bool connectFailure,
                                                                        bool nonMedia) {
    std::optional<std::string> cls = refusalClass(httpCode);
    if (!cls) {
        // A present code outside the classes always clears, whatever the flags say.
        if (httpCode || !(connectFailure || nonMedia)) {
            clearSeries();
            return std::nullopt;
        }
        // With both flags set, the connection failure wins.
        cls = std::string(connectFailure ? CONNECT : NON_MEDIA);
    }
    // A source that played is counted only for what a copy or a container switch may cure.
    if (!neverPlayed && *cls != CONNECT && *cls != "HTTP-404" && *cls != "HTTP-410" && *cls != NON_MEDIA) {
        clearSeries();
        return std::nullopt;
    }
    const int64_t now = clock_.wallMs();
    if (cls_ != cls) {
        // Must run before the new class is stored, because it empties cls_. It also lifts a stop:
        // after 403, 403, 404 the count is 1 and the age starts at zero.
        clearSeries();
        cls_ = cls;
        firstAt_ = now;
    }
    ++count_;
    // A transient failure is tolerated once.
    if (transient(*cls) && count_ == 1) return std::nullopt;
    // Once reached, the stop holds for each further refusal of the same class, whatever the clock
    // says. A source that has played is never stopped here.
    if (neverPlayed && (stopped_ || now - firstAt_ >= STOP_AFTER_MS)) {
        stopped_ = true;
        return Decision{.cls = *cls, .n = count_, .delayMs = 0, .stop = true};
    }
    // Waiting would not change the kind of body, so this class skips the backoff and asks for
    // copies at each refusal.
    if (*cls == NON_MEDIA)
        return Decision{.cls = *cls,
                        .n = count_,
                        .delayMs = 0,
                        .stopIfNoCopy = true,
                        .tryCopies = true,
                        .immediateCopy = true};
    // Only the first 404 or 410 of a series moves at once; repeats go through the backoff and the
    // copy threshold.
    const bool immediateCopy = isImmediateCopyCode(httpCode) && count_ == 1;
    bool tryCopies = immediateCopy;
    if (count_ >= COPY_AFTER) {
        // Copies are asked for once per series at its third refusal, besides a first 404 or 410.
        tryCopies = immediateCopy || !copiesTried_;
        copiesTried_ = true;
    }
    // A transient class gets its first decision at count 2 and the others at count 1, and both
    // start at entry 0. Long series stay on the last entry.
    const int index = std::clamp(transient(*cls) ? count_ - 2 : count_ - 1, 0, int(BACKOFF_MS.size()) - 1);
    return Decision{.cls = *cls,
                    .n = count_,
                    .delayMs = BACKOFF_MS[static_cast<size_t>(index)],
                    .tryCopies = tryCopies,
                    .immediateCopy = immediateCopy};
}

bool RefusalRetryPolicy::isGhostCode(std::optional<int> httpCode) {
    return httpCode == 401 || httpCode == 403 || httpCode == 458;
}

bool RefusalRetryPolicy::ghostAllowed(std::optional<int> httpCode,
                                      std::optional<int64_t> msSinceOwnReconnect) const {
    // Only answers the question; the retry count is not raised here.
    return isGhostCode(httpCode) && ghostRetries_ < MAX_GHOST_RETRIES && msSinceOwnReconnect &&
           *msSinceOwnReconnect >= 0 && *msSinceOwnReconnect <= GHOST_WINDOW_MS;
}

bool RefusalRetryPolicy::isHardEvidence(std::optional<int> httpCode,
                                        std::optional<int64_t> msSinceOwnReconnect) const {
    if (!httpCode) return false;
    // A ghost code is excused only within the window after a known own reconnect, and no longer
    // once the count exceeds 1. Any other status is hard at once.
    return ghostRetries_ > 1 || !isGhostCode(httpCode) || !msSinceOwnReconnect || *msSinceOwnReconnect < 0 ||
           *msSinceOwnReconnect > GHOST_WINDOW_MS;
}

void RefusalRetryPolicy::onPlayed() {
    // The spent check stays spent after a play; only manualRetry() and reset() give it back.
    clearSeries();
    ghostRetries_ = 0;
}

void RefusalRetryPolicy::manualRetry() {
    clearSeries();
    checkSpent_ = false;
    ghostRetries_ = 0;
}

void RefusalRetryPolicy::reset() {
    manualRetry();
}

bool RefusalRetryPolicy::checkAllowed() {
    const bool allowed = !checkSpent_;
    // Asking uses up the permission, so a second call answers false even if the first caller did
    // nothing with it.
    checkSpent_ = true;
    return allowed;
}

void RefusalRetryPolicy::clearSeries() {
    cls_.reset();
    count_ = 0;
    firstAt_ = 0;
    copiesTried_ = false;
    stopped_ = false;
    // The move belongs to the series, so a new class may use it again.
    moveUsed_ = false;
}

} // namespace ondrel
