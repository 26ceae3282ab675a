/*
 * Derives new report evidence from existing evidence by copying it and overwriting single fields,
 * so the source object is never changed.
 */
#include "core/reports/report/ReportInput.h"

namespace ondrel {

ReportInput ReportInput::withLineBad(int64_t episodes, int64_t days) const {
    ReportInput copy = *this;
    copy.lineBadEpisodes = episodes;
    copy.lineBadDistinctDays = days;
    return copy;
}

ReportInput ReportInput::withT2(const LoadedLatency::Result& t2) const {
    ReportInput copy = *this;
    // An unknown gateway must not displace one found earlier.
    if (t2.gateway && t2.gateway->known) copy.gateway = t2.gateway;
    if (t2.cDeltaMs) copy.cDeltaMs = t2.cDeltaMs;
    if (t2.cfIdleMs) copy.cIdleMs = t2.cfIdleMs;
    if (t2.cfLoadedP50Ms) copy.cLoadedMs = t2.cfLoadedP50Ms;
    return copy;
}

} // namespace ondrel
