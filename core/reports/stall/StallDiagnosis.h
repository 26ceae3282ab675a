#pragma once

#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// One support line that sums a stall up, e.g.
// "SP3 · 05.03. 21:40 · Wm · H23 · D0 · A · K2 · S1 · G0 · v2.1".
struct StallDiagnosis {
    enum class Transport { WIFI, ETHERNET, MOBILE };
    enum class Provider { UNKNOWN = 0, ANSWERS = 1, UNREACHABLE = 2 };

    // The case name ("ETHERNET").
    static std::string_view name(Transport transport);
    static std::optional<Transport> transportFromName(std::string_view name);
    // "W", "E", "M"
    static std::string_view letter(Transport transport);
    static int number(Provider provider);
    static std::optional<Provider> providerFromNumber(int n);

    // zoneOffsetMs: the fixed offset of the zone the time is written in.
    static std::string build(int64_t wallMs, Transport transport, bool metered, bool linePartOn,
                             std::optional<int> lineValue, std::optional<double> lineEstimate, bool dMark,
                             std::optional<StallTrace> trace, int kCount, Provider provider, bool gMark,
                             std::string_view version, bool anyMuted, int64_t zoneOffsetMs);
};

} // namespace ondrel
