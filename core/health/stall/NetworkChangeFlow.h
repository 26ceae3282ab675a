#pragma once

#include <functional>
#include <string_view>

namespace ondrel {

class ConnectivityAudit;
class StallChain;
class StallProbeNetworkChange;

// A change of network clears everything the stall machinery learnt on the old one, in one
// fixed order, and traces it. Main thread.
struct NetworkChangeFlow {
    static constexpr std::string_view TRACE_LINE = "OndrelPlayer K-105: ağ değişti → zincir sıfırlandı";

    // gate: the stall card's sentence gate, or anything else with onNetworkChanged().
    template <class Gate>
    static void apply(StallChain& chain, StallProbeNetworkChange& probe, ConnectivityAudit& audit,
                      Gate& gate) {
        applyWith(chain, probe, audit, [&gate] { gate.onNetworkChanged(); });
    }
    static void applyWith(StallChain& chain, StallProbeNetworkChange& probe, ConnectivityAudit& audit,
                          const std::function<void()>& clearGate);
};

} // namespace ondrel
