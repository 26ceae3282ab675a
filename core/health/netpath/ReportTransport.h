#pragma once

#include <string_view>

namespace ondrel {

// The local link of a connection report.
enum class ReportTransport { WIFI, LAN, OTHER };

std::string_view name(ReportTransport transport);
// From the network path's transport text: "wifi", "eth", anything else.
ReportTransport reportTransportOf(std::string_view pathTransport);

} // namespace ondrel
