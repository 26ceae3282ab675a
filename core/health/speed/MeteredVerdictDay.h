#pragma once

#include <cstdint>
#include <string_view>

namespace ondrel {

class Preferences;

// Stall-time verdict tests started on a metered network on the current local day, kept in the
// preference store so that the daily limit survives restarts.
struct MeteredVerdictDay {
    static constexpr std::string_view DAY_KEY = "st_mv_day";
    static constexpr std::string_view COUNT_KEY = "st_mv_n";

    // The local calendar day of a wall time, counted from 0001-01-01 as day 1.
    static int64_t dayNumber(int64_t wallMs);
    // The stored count when it belongs to today, else 0.
    static int64_t today(const Preferences& preferences, int64_t wallMs);
    // Counts one more test today.
    static void mark(Preferences& preferences, int64_t wallMs);
};

} // namespace ondrel
