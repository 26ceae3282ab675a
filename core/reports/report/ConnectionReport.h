#pragma once

#include "core/reports/report/ReportInput.h"
#include "core/reports/report/ReportKind.h"

#include <string>

namespace ondrel {

// What a connection report found, with the reason its trace line names.
struct ReportVerdict {
    ReportKind kind = ReportKind::V0;
    bool ipv6InfoLine = false;
    std::string reason;

    ReportWho who() const { return whoOf(kind); }
    bool showsBox() const { return ondrel::showsBox(kind); }
    friend bool operator==(const ReportVerdict&, const ReportVerdict&) = default;
};

// The pure decision behind the connection report: in which ring the trouble lies (home
// network, internet line, channel list) and whom the viewer should turn to.
struct ConnectionReport {
    static constexpr int RSSI_OK_DBM = -67;
    static constexpr int RSSI_WEAK_DBM = -70;
    static constexpr double LINK_WEAK_X = 3.0;
    static constexpr double LINK_OK_X = 4.0;
    static constexpr double SAME_RING_MIN = 0.6;
    static constexpr double LINE_BAD_Q = 0.5;
    static constexpr double LINE_BAD_CDELTA_MS = 100.0;
    static constexpr double DELIVERY_LOW = 0.9;
    static constexpr double LINE_OK_X = 1.3;
    static constexpr double CUT_MAJORITY = 0.5;
    static constexpr int64_t ISP_MIN_EPISODES = 2;
    static constexpr int64_t ISP_MIN_DAYS = 2;

    static ReportVerdict decide(const ReportInput& input);
    // The line is slow against its usual rate, choppy, or its latency rises under load.
    static bool lineBad(const ReportInput& input);
};

} // namespace ondrel
