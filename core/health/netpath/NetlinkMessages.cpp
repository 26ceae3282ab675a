/*
 * Turns the raw bytes of one netlink receive into typed messages. parse() walks the message
 * headers and hands each payload to link(), address() or route(), which read a fixed header and
 * then the attributes behind it. Every length is checked against the bytes left before it is used.
 * Spans into the buffer serve only during parsing; the results own copies, so the caller may reuse
 * the buffer afterwards.
 */
#include "core/health/netpath/NetlinkMessages.h"

#include <cstring>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <optional>

namespace ondrel::netlink {

namespace {

using Bytes = std::span<const uint8_t>;

// Received bytes carry no alignment promise for us; every field is copied out.
template <typename T>
std::optional<T> read(Bytes bytes, size_t at = 0) {
    // The offset is tested first so that the unsigned subtraction cannot wrap. With 10 bytes and
    // at = 8, two are left, too few for a 4-byte field.
    if (bytes.size() < at || bytes.size() - at < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// What follows a fixed header, which the kernel pads to four bytes.
Bytes tail(Bytes bytes, size_t header) {
    const size_t skip = NLMSG_ALIGN(header);
    return skip >= bytes.size() ? Bytes() : bytes.subspan(skip);
}

// The payload is a view into the received bytes and must be copied to outlive them.
struct Attribute {
    uint16_t type;
    Bytes payload;
};

// The attributes that follow a fixed header; stops at the first one whose length is broken.
std::vector<Attribute> attributes(Bytes bytes) {
    std::vector<Attribute> found;
    size_t at = 0;
    while (true) {
        const auto header = read<rtattr>(bytes, at);
        // rta_len counts its own 4-byte header. A smaller value would wrap the payload size below,
        // and a zero would keep the loop on the same spot.
        if (!header || header->rta_len < sizeof(rtattr) || header->rta_len > bytes.size() - at) break;
        // The mask strips the nested and byte-order flag bits, which would otherwise keep the type
        // from matching its constant.
        found.push_back({static_cast<uint16_t>(header->rta_type & NLA_TYPE_MASK),
                         bytes.subspan(at + sizeof(rtattr), header->rta_len - sizeof(rtattr))});
        // Attributes start on 4-byte boundaries: one of length 7 puts the next 8 bytes on. The
        // last one's padding may be absent, so reaching or passing the end is a normal finish.
        const size_t next = at + RTA_ALIGN(header->rta_len);
        if (next >= bytes.size()) break;
        at = next;
    }
    return found;
}

std::vector<uint8_t> copy(Bytes bytes) {
    return {bytes.begin(), bytes.end()};
}

std::optional<uint32_t> u32(Bytes bytes) {
    // A payload of any other size counts as absent, and the callers fall back to the header's
    // value or zero.
    if (bytes.size() != sizeof(uint32_t)) return std::nullopt;
    return read<uint32_t>(bytes);
}

std::optional<Link> link(Bytes payload) {
    const auto header = read<ifinfomsg>(payload);
    if (!header) return std::nullopt;
    Link link{header->ifi_family, header->ifi_index, {}, header->ifi_flags, header->ifi_type};
    for (const Attribute& a : attributes(tail(payload, sizeof(ifinfomsg)))) {
        if (a.type != IFLA_IFNAME) continue;
        const auto* text = reinterpret_cast<const char*>(a.payload.data());
        // The name ends at its NUL or at the end of the payload, whichever comes first, so an
        // unterminated name is not read past its bytes.
        link.name.assign(text, strnlen(text, a.payload.size()));
    }
    return link;
}

std::optional<Address> address(Bytes payload) {
    const auto header = read<ifaddrmsg>(payload);
    if (!header) return std::nullopt;
    Address address{header->ifa_family,    static_cast<int>(header->ifa_index),
                    header->ifa_prefixlen, header->ifa_scope,
                    header->ifa_flags,     {}};
    // Held back until all attributes are read, so the choice between the two addresses does not
    // depend on their order.
    std::vector<uint8_t> peer;
    for (const Attribute& a : attributes(tail(payload, sizeof(ifaddrmsg)))) {
        if (a.type == IFA_LOCAL) address.address = copy(a.payload);
        if (a.type == IFA_ADDRESS) peer = copy(a.payload);
        // The header has room for only 8 flag bits; the attribute carries all 32 and replaces
        // them.
        if (a.type == IFA_FLAGS) address.flags = u32(a.payload).value_or(address.flags);
    }
    // IFA_LOCAL is the own address on point-to-point links, where IFA_ADDRESS names the peer.
    if (address.address.empty()) address.address = std::move(peer);
    return address;
}

// RTA_VIA: a gateway of another family than the route's (an IPv4 route over an IPv6 router).
void readVia(Bytes payload, Nexthop& hop) {
    const auto family = read<uint16_t>(payload);
    // A 2-byte family comes first, then the address: 18 bytes for an IPv6 router. Without address
    // bytes the hop stays as it was.
    if (!family || payload.size() <= sizeof(uint16_t)) return;
    hop.gatewayFamily = *family;
    hop.gateway = copy(payload.subspan(sizeof(uint16_t)));
}

std::vector<Nexthop> multipath(Bytes bytes, int family) {
    std::vector<Nexthop> hops;
    size_t at = 0;
    while (true) {
        const auto header = read<rtnexthop>(bytes, at);
        // As with attributes, rtnh_len includes its own header, here 8 bytes, and also the
        // attributes nested in this hop. A broken length ends the list but keeps the hops already
        // read.
        if (!header || header->rtnh_len < sizeof(rtnexthop) || header->rtnh_len > bytes.size() - at) break;
        Nexthop hop{header->rtnh_ifindex, header->rtnh_flags, 0, {}};
        // Only this hop's share is passed on: with rtnh_len 16, the 8 bytes after the header,
        // enough for one IPv4 gateway attribute.
        for (const Attribute& a :
             attributes(bytes.subspan(at + sizeof(rtnexthop), header->rtnh_len - sizeof(rtnexthop)))) {
            if (a.type == RTA_GATEWAY) {
                hop.gatewayFamily = family;
                hop.gateway = copy(a.payload);
            }
            if (a.type == RTA_VIA) readVia(a.payload, hop);
        }
        hops.push_back(std::move(hop));
        const size_t next = at + RTNH_ALIGN(header->rtnh_len);
        if (next >= bytes.size()) break;
        at = next;
    }
    return hops;
}

std::optional<Route> route(Bytes payload) {
    const auto header = read<rtmsg>(payload);
    if (!header) return std::nullopt;
    Route route{header->rtm_family,
                header->rtm_dst_len,
                header->rtm_tos,
                header->rtm_type,
                header->rtm_table,
                header->rtm_flags,
                0,
                {}};
    // A single next hop's RTNH_F_* flags travel in the low byte of the route's flags.
    Nexthop single{0, header->rtm_flags & 0xFFu, 0, {}};
    std::vector<Nexthop> many;
    bool multi = false;
    for (const Attribute& a : attributes(tail(payload, sizeof(rtmsg)))) {
        switch (a.type) {
        case RTA_TABLE:
            // The header's table field is 8 bits wide, so table numbers above 255 arrive only in
            // this attribute.
            route.table = u32(a.payload).value_or(route.table);
            break;
        case RTA_PRIORITY:
            route.priority = u32(a.payload).value_or(0);
            break;
        case RTA_OIF:
            single.index = static_cast<int>(u32(a.payload).value_or(0));
            break;
        case RTA_GATEWAY:
            single.gatewayFamily = header->rtm_family;
            single.gateway = copy(a.payload);
            break;
        case RTA_VIA:
            readVia(a.payload, single);
            break;
        case RTA_MULTIPATH:
            multi = true;
            many = multipath(a.payload, header->rtm_family);
            break;
        default:
            break;
        }
    }
    // A multipath attribute decides even when no hop could be read from it, which leaves the list
    // empty. Otherwise there is exactly one hop, with index 0 when no interface was named.
    if (multi) {
        route.nexthops = std::move(many);
    } else {
        route.nexthops.push_back(std::move(single));
    }
    return route;
}

} // namespace

std::vector<Message> parse(std::span<const uint8_t> bytes) {
    std::vector<Message> messages;
    size_t at = 0;
    while (true) {
        const auto header = read<nlmsghdr>(bytes, at);
        // nlmsg_len includes the 16-byte header, so a smaller value would wrap the payload size. A
        // message that claims more than is left ends the walk.
        if (!header || header->nlmsg_len < NLMSG_HDRLEN || header->nlmsg_len > bytes.size() - at) break;
        const Bytes payload = bytes.subspan(at + NLMSG_HDRLEN, header->nlmsg_len - NLMSG_HDRLEN);
        // The body starts as Done, so NLMSG_DONE needs nothing more below.
        Message m{header->nlmsg_type, header->nlmsg_flags, header->nlmsg_seq, header->nlmsg_pid, Done{}};
        // Cleared for other message types and for payloads too short for their fixed part; such a
        // message is left out, but the walk goes on behind it.
        bool known = true;
        switch (header->nlmsg_type) {
        case RTM_NEWLINK:
        case RTM_DELLINK:
            if (auto body = link(payload))
                m.body = std::move(*body);
            else
                known = false;
            break;
        case RTM_NEWADDR:
        case RTM_DELADDR:
            if (auto body = address(payload))
                m.body = std::move(*body);
            else
                known = false;
            break;
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
            if (auto body = route(payload))
                m.body = std::move(*body);
            else
                known = false;
            break;
        case NLMSG_DONE:
            break;
        case NLMSG_ERROR:
            // Only the leading error number is read; the request echoed after it is ignored.
            if (const auto error = read<int32_t>(payload))
                m.body = Error{*error};
            else
                known = false;
            break;
        default:
            known = false;
            break;
        }
        if (known) messages.push_back(std::move(m));
        // The next header is 4-byte aligned: a message of length 30 at offset 0 is followed by one
        // at 32.
        const size_t next = at + NLMSG_ALIGN(header->nlmsg_len);
        if (next >= bytes.size()) break;
        at = next;
    }
    return messages;
}

} // namespace ondrel::netlink
