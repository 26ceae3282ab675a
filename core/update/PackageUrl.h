#pragma once

#include <string_view>

namespace ondrel::PackageUrl {

// An https address with a host, or an http one whose host is a loopback address (the test
// stand-ins); read with the same parser the transfers use.
bool accepted(std::string_view url);

// Whether the host text is a loopback address: 127.0.0.0/8 or ::1, written as an address.
bool isLoopbackHost(std::string_view host);

} // namespace ondrel::PackageUrl
