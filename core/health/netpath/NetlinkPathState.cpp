/*
 * Keeps a table of links, addresses and default routes and works the network path out of it on
 * demand. apply() edits the table one message at a time and tells the caller whether the routes
 * must be read again; path() then joins the three lists through usable() and hasAddress() without
 * changing them. Nothing is locked here, so the caller has to keep apply() and path() from
 * overlapping.
 */
#include "core/health/netpath/NetlinkPathState.h"

#include "core/base/AddressText.h"

#include <algorithm>
#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <optional>
#include <set>
#include <sys/socket.h>

namespace ondrel {

namespace {

bool isDefaultRoute(const netlink::Route& r) {
    // A destination length of zero matches every address, which makes the route a default one.
    // Unreachable or blackhole defaults have another type and lead nowhere, and cloned entries are
    // copies made for lookups.
    return (r.family == AF_INET || r.family == AF_INET6) && r.dstLength == 0 && r.type == RTN_UNICAST &&
           r.table == RT_TABLE_MAIN && (r.flags & RTM_F_CLONED) == 0;
}

// The same route whatever its marks say now (dead, link down), which the kernel changes silently.
bool sameRoute(const netlink::Route& a, const netlink::Route& b) {
    const auto sameHop = [](const netlink::Nexthop& x, const netlink::Nexthop& y) {
        return x.index == y.index && x.gatewayFamily == y.gatewayFamily && x.gateway == y.gateway;
    };
    return a.family == b.family && a.tos == b.tos && a.priority == b.priority &&
           std::equal(a.nexthops.begin(), a.nexthops.end(), b.nexthops.begin(), b.nexthops.end(), sameHop);
}

// Leaves the next hops out, because a replacing route may lead to other gateways than the one it
// replaces.
bool sameSlot(const netlink::Route& a, const netlink::Route& b) {
    return a.family == b.family && a.tos == b.tos && a.priority == b.priority;
}

// Flags and scope are not compared, so an address announced again with new flags, such as no
// longer tentative, replaces its old entry.
bool sameAddress(const netlink::Address& a, const netlink::Address& b) {
    return a.family == b.family && a.index == b.index && a.prefixLength == b.prefixLength &&
           a.address == b.address;
}

} // namespace

bool NetlinkPathState::apply(const netlink::Message& m) {
    if (const auto* link = std::get_if<netlink::Link>(&m.body)) {
        // A port leaving a bridge is told as the removal of its bridge side, not of the link.
        if (link->family != AF_UNSPEC) return false;
        if (m.type == RTM_DELLINK) {
            links_.erase(link->index);
            std::erase_if(addresses_, [&](const netlink::Address& a) { return a.index == link->index; });
            // A route with several next hops outlives the loss of one: with hops on links 2 and 3,
            // removing link 2 leaves the route with the hop on 3. It goes only when no hop
            // remains.
            for (netlink::Route& r : routes_)
                std::erase_if(r.nexthops, [&](const netlink::Nexthop& h) { return h.index == link->index; });
            std::erase_if(routes_, [](const netlink::Route& r) { return r.nexthops.empty(); });
            return true;
        }
        // The old flags have to be read before the insert overwrites them, since only a step from
        // up to down asks for a new read of the routes; a link first heard of while down does not.
        const auto old = links_.find(link->index);
        const bool wentDown = old != links_.end() && (old->second.flags & IFF_UP) && !(link->flags & IFF_UP);
        links_.insert_or_assign(link->index, *link);
        return wentDown;
    }
    if (const auto* address = std::get_if<netlink::Address>(&m.body)) {
        std::erase_if(addresses_, [&](const netlink::Address& a) { return sameAddress(a, *address); });
        if (m.type == RTM_DELADDR) return true;
        addresses_.push_back(*address);
        return false;
    }
    if (const auto* route = std::get_if<netlink::Route>(&m.body)) {
        if (!isDefaultRoute(*route)) return false;
        if (m.type == RTM_DELROUTE) {
            // A removal that matches nothing kept means the table drifted; reading it again mends that.
            return std::erase_if(routes_, [&](const netlink::Route& r) { return sameRoute(r, *route); }) == 0;
        }
        // A replacement comes without a removal of the old route, so whatever holds its slot is
        // dropped here. Dropping an equal route first also keeps repeated announcements from
        // piling up.
        std::erase_if(routes_, [&](const netlink::Route& r) {
            return sameRoute(r, *route) || ((m.flags & NLM_F_REPLACE) && sameSlot(r, *route));
        });
        routes_.push_back(*route);
    }
    return false;
}

void NetlinkPathState::clear() {
    links_.clear();
    addresses_.clear();
    routes_.clear();
}

// Links and addresses stay, so the routes alone can be read again.
void NetlinkPathState::clearRoutes() {
    routes_.clear();
}

bool NetlinkPathState::hasAddress(int index, int family) const {
    return std::any_of(addresses_.begin(), addresses_.end(), [&](const netlink::Address& a) {
        // Universe scope leaves out link-local addresses such as fe80::1. A tentative address is
        // still being checked for duplicates and one that failed the check cannot be used.
        return a.index == index && a.family == family && a.scope == RT_SCOPE_UNIVERSE &&
               (a.flags & (IFA_F_TENTATIVE | IFA_F_DADFAILED)) == 0;
    });
}

bool NetlinkPathState::usable(const netlink::Nexthop& hop, int family) const {
    const auto link = links_.find(hop.index);
    // A route may be known before its link is; it counts for nothing until the link arrives.
    if (link == links_.end()) return false;
    const uint32_t flags = link->second.flags;
    // The link's own flags decide, not the next hop's dead or link-down marks: the kernel clears
    // those without announcing it when the link comes back.
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) return false;
    return hasAddress(hop.index, family);
}

NetPath NetlinkPathState::path(const KindOf& kindOf) const {
    std::set<int> used;
    std::set<std::string> gateways;
    for (const int family : {AF_INET, AF_INET6}) {
        // The first pass finds the lowest metric that has a usable hop: if metric 100 leads onto a
        // link without carrier and 600 onto a working one, best becomes 600.
        std::optional<uint32_t> best;
        for (const netlink::Route& r : routes_) {
            if (r.family != family) continue;
            const bool any = std::any_of(r.nexthops.begin(), r.nexthops.end(),
                                         [&](const netlink::Nexthop& h) { return usable(h, family); });
            if (any && (!best || r.priority < *best)) best = r.priority;
        }
        if (!best) continue;
        // The second pass takes every route of that metric, so equal routes contribute all their
        // links, and still checks each hop because one usable hop was enough to choose the route.
        for (const netlink::Route& r : routes_) {
            if (r.family != family || r.priority != *best) continue;
            for (const netlink::Nexthop& h : r.nexthops) {
                if (!usable(h, family)) continue;
                used.insert(h.index);
                // The gateway has a family of its own, as an IPv4 route may go through an IPv6
                // gateway. The set drops repeats and gives a sorted list.
                if (auto text = addressText(h.gatewayFamily, h.gateway)) gateways.insert(std::move(*text));
            }
        }
    }
    NetPath path;
    path.satisfied = !used.empty();
    for (const int index : used) {
        // at() cannot miss, since only hops that passed usable(), and so have a known link, are in
        // the set.
        const InterfaceKind kind = kindOf ? kindOf(links_.at(index).name) : InterfaceKind{};
        path.wifi = path.wifi || kind.wifi;
        path.wiredEthernet = path.wiredEthernet || kind.ethernet;
        path.cellular = path.cellular || kind.cellular;
    }
    path.gateways.assign(gateways.begin(), gateways.end());
    return path;
}

} // namespace ondrel
