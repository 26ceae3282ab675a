#pragma once

#include "core/reports/report/ReportKind.h"

#include <cstdint>
#include <string>

namespace ondrel {

// One report box that was shown.
struct ReportBoxEntry {
    int64_t wallMs = 0;     // epoch ms of the report
    std::string networkKey; // the network key as the history keeps it
    ReportWho who = ReportWho::NONE;
    ReportKind kind = ReportKind::V0;
    int64_t episodeId = 0;
    friend bool operator==(const ReportBoxEntry&, const ReportBoxEntry&) = default;
};

} // namespace ondrel
