#pragma once

#include "core/reports/report/LoadedLatency.h"
#include "core/reports/report/ReportBoxModel.h"
#include "core/reports/report/ReportFlow.h"
#include "core/reports/report/ReportInput.h"
#include "tests/core/reports/ReportFixtures.h"

#include <optional>
#include <string>

namespace ondrel::test {

// 18 December 2024, 21:07 UTC.
inline constexpr int64_t kReportWallMs = 1'734'556'020'000;
inline constexpr int64_t kReportZoneMs = 3'600'000;

// The evidence of a repeated slow line.
inline ReportInput slowLineInput() {
    ReportInput input(
        ReportTrigger::Result{.r1 = true, .ongoing = true, .clusterCount = 3, .channelCount = 2}, true, 0.5,
        ReportTransport::LAN);
    input.q = 0.43;
    input.lineMbps = 4.2;
    return input;
}

// A box of a repeated slow line, as the live session builds it, in a language.
inline ReportBoxModel::Box slowLineBox(const std::string& lang, bool t2Allowed = true) {
    return *ReportBoxModel::build(ReportKind::V3, slowLineInput(), lang, false, false, true, kReportWallMs,
                                  kReportZoneMs, t2Allowed);
}

// The same finding with the reseller's share link: all four buttons.
inline ReportBoxModel::Box sharedBox(const std::string& lang) {
    return *ReportBoxModel::build(ReportKind::V4, slowLineInput(), lang, false, true, true, kReportWallMs,
                                  kReportZoneMs, true);
}

// A second test whose connects all failed, on a network with a stored idle time.
inline LoadedLatency::Result unansweredSecondTest() {
    LoadedLatency::Result t2;
    t2.cfIdleMs = 40;
    t2.cfReplies = 0;
    return t2;
}

// The box the session shows when the second test of the slow-line box answers `afterMs` later.
inline ReportBoxModel::Box secondTestBox(const std::string& lang, const LoadedLatency::Result& t2,
                                         int64_t afterMs) {
    testing::MemoryHistory history;
    return *ReportFlow::afterSecondTest(slowLineInput(), t2, ReportKind::V3, "?", 0, kReportWallMs + afterMs,
                                        kReportZoneMs, history.store, lang, true)
                .box;
}

} // namespace ondrel::test
