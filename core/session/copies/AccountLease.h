#pragma once

#include "core/session/parts/LiveParts.h"
#include "core/session/copies/LeaseWitness.h"

#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// The live session's lease rule: a refusal soon after the player closed a delivering
// connection on the same provider account, and soon after its own reconnect, is a ghost of
// that connection, unless the copy now playing was refused already. Main thread only.
class AccountLease final : public LiveParts::Lease {
public:
    // `playingRefused` tells whether the copy now playing is marked refused for the tuned channel.
    explicit AccountLease(std::function<bool()> playingRefused);

    void deliveringClosed(const std::string& url, int64_t nowMs) override;
    std::optional<int64_t> ghostWindowMs(const std::string& url, int64_t nowMs,
                                         int64_t ownReconnectAt) override;

    const LeaseWitness& witness() const { return witness_; }

private:
    std::function<bool()> playingRefused_;
    LeaseWitness witness_;
};

} // namespace ondrel
