#include "core/health/netpath/NetlinkMessages.h"

#include "core/base/AddressText.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/netpath/NetlinkPathState.h"
#include "core/health/netpath/NetworkKey.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

using namespace ondrel;

namespace {

// Bytes the kernel sent to a route socket in a network namespace with two veth pairs: v0
// (10.9.0.2/24, 2001:db8::2/64) and v2 (10.8.0.2/24); default routes via 10.9.0.1 on v0 (metric
// 100), via 10.8.0.1 on v2 (metric 200), over both (metric 300) and via fe80::1 on v0. First the
// three dumps, then what each of a few "ip" commands made the kernel announce, with the routes
// dumped once more while v0 had no carrier.
std::vector<uint8_t> recorded(const std::string& name) {
    const auto file = std::filesystem::path(ONDREL_FIXTURES) / "netlink" / (name + ".bin");
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the test sees the recorded interfaces: v0 wired, v2 wireless.
InterfaceKind kindOfRecorded(std::string_view name) {
    InterfaceKind kind;
    kind.ethernet = name == "v0";
    kind.wifi = name == "v2";
    return kind;
}

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (const int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

} // namespace

TEST(NetlinkMessages, RecordedDumps) {
    const auto links = netlink::parse(recorded("dump_links"));
    ASSERT_EQ(links.size(), 6u); // lo, v0 to v3, and the dump's end
    const auto& v0 = std::get<netlink::Link>(links[2].body);
    EXPECT_EQ(links[2].type, RTM_NEWLINK);
    EXPECT_EQ(v0.index, 3);
    EXPECT_EQ(v0.name, "v0");
    EXPECT_EQ(v0.type, 1);
    EXPECT_EQ(v0.flags & (IFF_UP | IFF_RUNNING), unsigned{IFF_UP | IFF_RUNNING});
    EXPECT_EQ(std::get<netlink::Link>(links[0].body).name, "lo");
    EXPECT_EQ(links.back().type, NLMSG_DONE);
    EXPECT_EQ(links.back().seq, links[0].seq);
    EXPECT_NE(links.back().port, 0u);

    const auto addresses = netlink::parse(recorded("dump_addresses"));
    ASSERT_FALSE(addresses.empty());
    const auto& first = std::get<netlink::Address>(addresses[0].body);
    EXPECT_EQ(first.family, AF_INET);
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(first.prefixLength, 24);
    EXPECT_EQ(first.address, bytes({10, 9, 0, 2}));

    // The route over both links carries its two next hops.
    const auto routes = netlink::parse(recorded("dump_routes"));
    std::vector<netlink::Route> defaults;
    for (const auto& m : routes)
        if (const auto* r = std::get_if<netlink::Route>(&m.body); r && r->dstLength == 0)
            defaults.push_back(*r);
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(defaults[2].priority, 300u);
    EXPECT_EQ(defaults[2].table, unsigned{RT_TABLE_MAIN});
    EXPECT_EQ(defaults[2].nexthops, (std::vector<netlink::Nexthop>{{3, 0, AF_INET, bytes({10, 9, 0, 1})},
                                                                   {5, 0, AF_INET, bytes({10, 8, 0, 1})}}));
    EXPECT_EQ(defaults[3].family, AF_INET6);
    EXPECT_EQ(addressText(defaults[3].nexthops[0].gatewayFamily, defaults[3].nexthops[0].gateway), "fe80::1");

    // Read while v0 had no carrier, its routes carry the kernel's link-down mark.
    int marked = 0;
    for (const auto& m : netlink::parse(recorded("dump_routes_no_carrier"))) {
        const auto* r = std::get_if<netlink::Route>(&m.body);
        if (!r || r->dstLength != 0 || r->priority != 100) continue;
        EXPECT_EQ(r->nexthops.at(0).flags, unsigned{RTNH_F_LINKDOWN});
        ++marked;
    }
    EXPECT_EQ(marked, 2); // IPv4 and IPv6
}

TEST(NetlinkMessages, CutOrDamagedBytes) {
    for (const char* name : {"dump_links", "dump_routes", "link_gone"}) {
        const auto whole = recorded(name);
        const auto all = netlink::parse(whole);
        // A buffer cut anywhere gives the whole messages before the cut, and nothing else.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const auto some = netlink::parse(std::span<const uint8_t>(whole.data(), cut));
            ASSERT_LE(some.size(), all.size()) << name << " cut at " << cut;
            ASSERT_TRUE(std::equal(some.begin(), some.end(), all.begin())) << name << " cut at " << cut;
        }
        // Any byte broken: no message reaches out of the buffer.
        for (size_t at = 0; at < whole.size(); ++at) {
            auto broken = whole;
            broken[at] = 0xFF;
            EXPECT_LE(netlink::parse(broken).size(), whole.size() / 16) << name << " byte " << at;
        }
    }
}

TEST(NetlinkPathState, RecordedChanges) {
    using Gateways = std::vector<std::string>;
    const struct {
        const char* recording;
        bool routesMayBeStale;
        bool satisfied;
        bool wifi;
        bool ethernet;
        Gateways gateways;
    } steps[] = {
        {"dump_links", false, false, false, false, {}},
        {"dump_addresses", false, false, false, false, {}},
        // The best route of each family: metric 100 on v0 for both.
        {"dump_routes", false, true, false, true, {"10.9.0.1", "fe80::1"}},
        // v0 loses its carrier: the metric-200 route on v2 is the best usable one.
        {"carrier_lost", true, true, true, false, {"10.8.0.1"}},
        // Read again meanwhile, v0's routes carry link-down marks that nothing clears later.
        {"dump_routes_no_carrier", false, true, true, false, {"10.8.0.1"}},
        {"carrier_back", false, true, false, true, {"10.9.0.1", "fe80::1"}},
        // IPv4 now leaves over v2, IPv6 still over v0: the path uses both links.
        {"route_removed", false, true, true, true, {"10.8.0.1", "fe80::1"}},
        {"route_replaced", false, true, true, true, {"10.8.0.9", "fe80::1"}},
        // v2 taken down: the kernel drops its IPv4 routes without a word.
        {"link_down", true, true, false, true, {"10.9.0.1", "fe80::1"}},
        {"link_gone", true, true, false, true, {"10.9.0.1", "fe80::1"}},
    };
    NetlinkPathState state;
    for (const auto& step : steps) {
        bool stale = false;
        // As the monitor does: the routes are read afresh.
        if (std::string_view(step.recording).starts_with("dump_routes")) state.clearRoutes();
        for (const auto& m : netlink::parse(recorded(step.recording)))
            stale = state.apply(m) || stale;
        const NetPath path = state.path(kindOfRecorded);
        EXPECT_EQ(stale, step.routesMayBeStale) << step.recording;
        EXPECT_EQ(path.satisfied, step.satisfied) << step.recording;
        EXPECT_EQ(path.wifi, step.wifi) << step.recording;
        EXPECT_EQ(path.wiredEthernet, step.ethernet) << step.recording;
        EXPECT_FALSE(path.cellular) << step.recording;
        EXPECT_EQ(path.gateways, step.gateways) << step.recording;
        EXPECT_FALSE(path.expensive || path.constrained) << step.recording;
    }
    EXPECT_EQ(NetPathWatch::keyOf(state.path(kindOfRecorded)),
              NetworkKey::of("eth", std::nullopt, {"fe80::1", "10.9.0.1"}));
}

TEST(NetlinkPathState, OddAnnouncements) {
    NetlinkPathState state;
    for (const char* recording : {"dump_links", "dump_addresses", "dump_routes"})
        for (const auto& m : netlink::parse(recorded(recording)))
            state.apply(m);
    const NetPath before = state.path(kindOfRecorded);
    ASSERT_TRUE(before.satisfied);

    // v0 leaving a bridge: its bridge side goes, the link stays.
    netlink::Message port{RTM_DELLINK, 0, 0, 0, netlink::Link{AF_BRIDGE, 3, "v0", 0, 1}};
    EXPECT_FALSE(state.apply(port));
    EXPECT_EQ(state.path(kindOfRecorded), before);

    // The removal of a route never seen: the table is to be read again.
    netlink::Route unknown{AF_INET,       0, 0, RTN_UNICAST,
                           RT_TABLE_MAIN, 0, 7, {{3, 0, AF_INET, bytes({10, 9, 0, 9})}}};
    EXPECT_TRUE(state.apply({RTM_DELROUTE, 0, 0, 0, unknown}));
    EXPECT_EQ(state.path(kindOfRecorded), before);

    // Routes of other tables, kinds and destinations do not make a path.
    NetlinkPathState other;
    for (const char* recording : {"dump_links", "dump_addresses"})
        for (const auto& m : netlink::parse(recorded(recording)))
            other.apply(m);
    netlink::Route route = unknown;
    route.table = 51820; // a VPN's own table
    other.apply({RTM_NEWROUTE, 0, 0, 0, route});
    route = unknown;
    route.type = RTN_BLACKHOLE;
    other.apply({RTM_NEWROUTE, 0, 0, 0, route});
    route = unknown;
    route.dstLength = 8;
    other.apply({RTM_NEWROUTE, 0, 0, 0, route});
    EXPECT_FALSE(other.path(kindOfRecorded).satisfied);
    other.apply({RTM_NEWROUTE, 0, 0, 0, unknown});
    EXPECT_EQ(other.path(kindOfRecorded).gateways, std::vector<std::string>{"10.9.0.9"});
}
