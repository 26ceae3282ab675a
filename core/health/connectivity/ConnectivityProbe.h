#pragma once

#include "core/health/connectivity/ConnectivityAudit.h"

#include <memory>

namespace ondrel {

class ChunkClient;

// The audit's probe over the probe session: opens the address, waits for the response head,
// cancels the transfer and answers the time that passed with the status. A cancel of the
// run's handle ends the request at once.
struct ConnectivityProbe {
    // Times the answer on the uptime of `clock`, which must outlive the probe.
    static ConnectivityAudit::Probe over(std::shared_ptr<ChunkClient> client, const Clock& clock);
};

} // namespace ondrel
