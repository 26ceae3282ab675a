/*
 * Gathers the three facts that CopyReturn::ghostWindow() decides on: the time since the own
 * reconnect, the refused mark and the witnessed close.
 */
#include "core/session/copies/AccountLease.h"

#include "core/session/copies/CopyReturn.h"

namespace ondrel {

AccountLease::AccountLease(std::function<bool()> playingRefused)
    : playingRefused_(std::move(playingRefused)) {}

void AccountLease::deliveringClosed(const std::string& url, int64_t nowMs) {
    witness_.onDeliveringClosed(url, nowMs);
}

std::optional<int64_t> AccountLease::ghostWindowMs(const std::string& url, int64_t nowMs,
                                                   int64_t ownReconnectAt) {
    // A reconnect time of 0 or less means there was none, so no window results; reconnected at
    // 10000 and asked at 12500 gives 2500.
    const std::optional<int64_t> msSince =
        ownReconnectAt > 0 ? std::optional<int64_t>(nowMs - ownReconnectAt) : std::nullopt;
    const bool knownRefused = playingRefused_ && playingRefused_();
    return CopyReturn::ghostWindow(msSince, knownRefused, witness_.fresh(url, nowMs));
}

} // namespace ondrel
