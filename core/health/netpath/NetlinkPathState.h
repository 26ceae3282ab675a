#pragma once

#include "core/health/netpath/InterfaceKind.h"
#include "core/health/netpath/NetPath.h"
#include "core/health/netpath/NetlinkMessages.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace ondrel {

// The links, addresses and default routes the kernel has told of, and the network path they
// make. Fed message by message; no I/O of its own.
class NetlinkPathState {
public:
    using KindOf = std::function<InterfaceKind(std::string_view name)>;

    // True when the change may have made the kernel drop routes without announcing it (an IPv4
    // link taken down or removed, an address removed): the routes then need reading again.
    bool apply(const netlink::Message& message);
    void clear();
    void clearRoutes();

    // Satisfied when a default route of the main table leads onto a link that is up, has carrier
    // and holds a global address of the route's family. The path uses the links of the best
    // (lowest metric) such routes of each family and names their gateways; it is never metered.
    NetPath path(const KindOf& kindOf) const;

private:
    bool usable(const netlink::Nexthop& hop, int family) const;
    bool hasAddress(int index, int family) const;

    std::map<int, netlink::Link> links_;
    std::vector<netlink::Address> addresses_;
    std::vector<netlink::Route> routes_; // default unicast routes of the main table only
};

} // namespace ondrel
