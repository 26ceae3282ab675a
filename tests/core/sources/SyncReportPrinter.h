/*
 * Gives GoogleTest a readable form of sync reports for failed assertions. It finds PrintTo by
 * argument-dependent lookup, and the report overload builds its live, vod and series parts with
 * the delta overload.
 */
#pragma once

#include "core/sources/sync/SourceSync.h"

#include <ostream>

namespace ondrel {

// Readable failure messages for reports compared whole.
inline void PrintTo(const Delta& d, std::ostream* out) {
    *out << "{total " << d.total << " +" << d.added << " -" << d.removed << " ~" << d.changed << "}";
}

inline void PrintTo(const SyncReport& r, std::ostream* out) {
    *out << "{live ";
    PrintTo(r.channels, out);
    *out << " vod ";
    PrintTo(r.vod, out);
    *out << " series ";
    PrintTo(r.series, out);
    *out << (r.failed ? " failed" : "");
    for (const SyncFailure& f : r.failures)
        *out << " [" << f.part << ": " << f.error << "]";
    *out << "}";
}

} // namespace ondrel
