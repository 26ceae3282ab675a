#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The rtnetlink messages the path monitor reads (links, addresses, routes, dump ends and
// errors), parsed from the bytes one receive returned. Pure, so recorded bytes test it.
namespace ondrel::netlink {

struct Link {
    int family = 0; // AF_UNSPEC for the link itself; AF_BRIDGE for its bridge-port side
    int index = 0;
    std::string name;
    uint32_t flags = 0; // IFF_*
    uint16_t type = 0;  // ARPHRD_*
    friend bool operator==(const Link&, const Link&) = default;
};

struct Address {
    int family = 0;
    int index = 0;
    uint8_t prefixLength = 0;
    uint8_t scope = 0;
    uint32_t flags = 0; // IFA_F_*, the 32-bit attribute when present
    std::vector<uint8_t> address;
    friend bool operator==(const Address&, const Address&) = default;
};

struct Nexthop {
    int index = 0;      // outgoing interface; 0 = none
    uint32_t flags = 0; // RTNH_F_*
    int gatewayFamily = 0;
    std::vector<uint8_t> gateway; // empty for a route straight onto the link
    friend bool operator==(const Nexthop&, const Nexthop&) = default;
};

struct Route {
    int family = 0;
    uint8_t dstLength = 0;
    uint8_t tos = 0;
    uint8_t type = 0;   // RTN_*
    uint32_t table = 0; // the 32-bit attribute when present
    uint32_t flags = 0; // RTM_F_*
    uint32_t priority = 0;
    std::vector<Nexthop> nexthops;
    friend bool operator==(const Route&, const Route&) = default;
};

// The end of a dump.
struct Done {
    friend bool operator==(const Done&, const Done&) = default;
};

// An answer to a request; error 0 is an acknowledgement, else a negative errno.
struct Error {
    int error = 0;
    friend bool operator==(const Error&, const Error&) = default;
};

struct Message {
    uint16_t type = 0;  // RTM_NEWLINK, RTM_DELROUTE, NLMSG_DONE, ...
    uint16_t flags = 0; // NLM_F_*
    uint32_t seq = 0;
    uint32_t port = 0; // the requester's port id; 0 for the kernel's own announcements
    std::variant<Link, Address, Route, Done, Error> body;
    friend bool operator==(const Message&, const Message&) = default;
};

// Every message of a receive buffer that is whole and of a kind above; a message cut short or
// with a broken length ends the buffer, a damaged attribute ends its message's attributes.
std::vector<Message> parse(std::span<const uint8_t> bytes);

} // namespace ondrel::netlink
