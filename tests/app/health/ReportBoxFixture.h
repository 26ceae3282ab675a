#pragma once

#include "core/reports/ReportBoxModel.h"
#include "core/reports/ReportInput.h"

#include <optional>
#include <string>

namespace ondrel::test {

// 18 December 2024, 21:07 UTC.
inline constexpr int64_t kReportWallMs = 1'734'556'020'000;

// A box of a repeated slow line, as the live session builds it, in a language.
inline ReportBoxModel::Box slowLineBox(const std::string& lang, bool t2Allowed = true) {
    ReportInput input(
        ReportTrigger::Result{.r1 = true, .ongoing = true, .clusterCount = 3, .channelCount = 2}, true, 0.5,
        ReportTransport::LAN);
    input.q = 0.43;
    input.lineMbps = 4.2;
    return *ReportBoxModel::build(ReportKind::V3, input, lang, false, false, true, kReportWallMs, 3'600'000,
                                  t2Allowed);
}

} // namespace ondrel::test
