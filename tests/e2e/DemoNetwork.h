#pragma once

#include "core/health/netpath/NetPath.h"
#include "core/health/netpath/NetPathWatch.h"

#include <memory>

namespace ondrel::test {

// A wired network at home; the machine's own routes are no part of the demo runs.
inline NetPath wiredPath() {
    NetPath path;
    path.satisfied = true;
    path.wiredEthernet = true;
    path.gateways = {"192.0.2.1"};
    return path;
}

class SteadyPath final : public NetPathMonitor {
public:
    void start(Handler) override {}
    NetPath currentPath() const override { return wiredPath(); }
};

// The program's path monitor for this test process, before the program first asks.
inline void onWiredNetwork() {
    NetPathWatch::installSharedMonitor([] { return std::make_unique<SteadyPath>(); });
}

} // namespace ondrel::test
