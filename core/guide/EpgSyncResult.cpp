/*
 * Turns a sync outcome into one line of text, with the count or the quoted reason in brackets; the
 * reason is not escaped.
 */
#include "core/guide/EpgSyncResult.h"

namespace ondrel {

std::string EpgSyncResult::toString() const {
    switch (kind) {
    case Kind::imported:
        return "imported(" + std::to_string(imported) + ")";
    case Kind::skipped:
        return "skipped(\"" + text + "\")";
    case Kind::failed:
        return "failed(\"" + text + "\")";
    case Kind::notModified:
        return "notModified";
    case Kind::fresh:
        return "fresh";
    }
    return {};
}

} // namespace ondrel
