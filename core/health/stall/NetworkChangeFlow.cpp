#include "core/health/stall/NetworkChangeFlow.h"

#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/stall/StallChain.h"
#include "core/health/stall/StallProbeController.h"
#include "core/trace/Trace.h"

namespace ondrel {

void NetworkChangeFlow::applyWith(StallChain& chain, StallProbeNetworkChange& probe, ConnectivityAudit& audit,
                                  const std::function<void()>& clearGate) {
    probe.onNetworkChanged();
    // Its close callback releases the stall log's latch.
    chain.episode.close();
    chain.witnesses.onNetworkChanged();
    // A check still in flight is then ignored.
    audit.invalidate();
    chain.log.reset();
    chain.tracker.reset();
    if (clearGate) clearGate();
    trace::log(TRACE_LINE);
}

} // namespace ondrel
