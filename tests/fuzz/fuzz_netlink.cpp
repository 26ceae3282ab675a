// The rtnetlink messages of the path monitor, as one receive hands them over: lengths,
// attributes and nexthop lists all come from outside the program.
#include "FuzzCheck.h"
#include "core/health/netpath/NetlinkMessages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<netlink::Message> messages = netlink::parse(std::span<const uint8_t>(data, size));
    // Each message takes at least its 16-byte header.
    FUZZ_CHECK(messages.size() * 16 <= size);
    for (const netlink::Message& message : messages) {
        if (const auto* address = std::get_if<netlink::Address>(&message.body))
            FUZZ_CHECK(address->address.size() <= size);
        if (const auto* route = std::get_if<netlink::Route>(&message.body))
            FUZZ_CHECK(route->nexthops.size() <= size);
    }
    return 0;
}
