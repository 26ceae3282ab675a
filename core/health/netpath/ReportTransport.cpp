/*
 * Maps a path's transport text to a three-valued enum, and that enum to its names.
 */
#include "core/health/netpath/ReportTransport.h"

namespace ondrel {

std::string_view name(ReportTransport transport) {
    switch (transport) {
    case ReportTransport::WIFI:
        return "WIFI";
    case ReportTransport::LAN:
        return "LAN";
    case ReportTransport::OTHER:
        return "OTHER";
    }
    // Reached only by a value outside the enumerators.
    return "OTHER";
}

// The match is exact: "WIFI" in capitals gives OTHER.
ReportTransport reportTransportOf(std::string_view pathTransport) {
    if (pathTransport == "wifi") return ReportTransport::WIFI;
    if (pathTransport == "eth") return ReportTransport::LAN;
    return ReportTransport::OTHER;
}

} // namespace ondrel
