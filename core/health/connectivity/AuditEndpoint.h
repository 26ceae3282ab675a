#pragma once

#include "core/health/speed/SpeedTestEndpoint.h"

#include <string_view>

namespace ondrel {

class Preferences;

// Where the public connectivity endpoint (the HTTP-204 check) lives: scheme, host and port
// are the user's settings, empty by default, read by the same rules as the speed-test
// service's address.
struct AuditEndpoint {
    static constexpr std::string_view SCHEME_KEY = "st_audit_scheme";
    static constexpr std::string_view HOST_KEY = "st_audit_host";
    static constexpr std::string_view PORT_KEY = "st_audit_port";

    static SpeedTestEndpoint read(const Preferences& preferences);
};

} // namespace ondrel
