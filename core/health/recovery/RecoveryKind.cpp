/*
 * Converts recovery kinds to text and back; the way back compares against name, so both directions
 * share one spelling.
 */
#include "core/health/recovery/RecoveryKind.h"

namespace ondrel {

std::string_view name(RecoveryKind kind) {
    switch (kind) {
    case RecoveryKind::NONE:
        return "NONE";
    case RecoveryKind::RECONNECT:
        return "RECONNECT";
    case RecoveryKind::COPY:
        return "COPY";
    case RecoveryKind::HOLD_FOR_VERDICT:
        return "HOLD_FOR_VERDICT";
    case RecoveryKind::WAIT_NETWORK:
        return "WAIT_NETWORK";
    case RecoveryKind::REFRESH_DECODER:
        return "REFRESH_DECODER";
    case RecoveryKind::OTHER_CODEC_COPY:
        return "OTHER_CODEC_COPY";
    case RecoveryKind::RETRY_ONCE:
        return "RETRY_ONCE";
    case RecoveryKind::WAIT_RETRY_ONCE:
        return "WAIT_RETRY_ONCE";
    case RecoveryKind::PATIENCE:
        return "PATIENCE";
    case RecoveryKind::CAUSE_ACCOUNT:
        return "CAUSE_ACCOUNT";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "NONE";
}

// The match is exact: "COPY" is found, "copy" or an empty text gives nothing.
std::optional<RecoveryKind> recoveryKindFromName(std::string_view text) {
    for (const RecoveryKind kind : allRecoveryKinds)
        if (name(kind) == text) return kind;
    return std::nullopt;
}

} // namespace ondrel
