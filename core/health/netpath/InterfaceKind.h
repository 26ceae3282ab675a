#pragma once

#include <filesystem>
#include <string_view>

namespace ondrel {

// What kind of link a network interface is, read from the kernel's description of it under
// /sys/class/net (or a copy of that layout in tests).
struct InterfaceKind {
    bool wifi = false;
    bool ethernet = false; // wired Ethernet or a link that looks like it (bridge, VLAN, veth)
    bool cellular = false; // a mobile-broadband modem

    friend bool operator==(const InterfaceKind&, const InterfaceKind&) = default;

    // Nothing for a name that is not a plain interface name or not found there.
    static InterfaceKind of(const std::filesystem::path& sysClassNet, std::string_view name);
};

} // namespace ondrel
