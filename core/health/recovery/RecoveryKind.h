/*
 * Holds the recovery steps together with the list and the conversions that depend on them. A new
 * kind has to be added to the enum, to allRecoveryKinds and to the switch in name; one left out of
 * the list could not be found by its text.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ondrel {

// What to do to bring playback back after a stall or a failure.
enum class RecoveryKind {
    NONE,
    RECONNECT,
    COPY,
    HOLD_FOR_VERDICT,
    WAIT_NETWORK,
    REFRESH_DECODER,
    OTHER_CODEC_COPY,
    RETRY_ONCE,
    WAIT_RETRY_ONCE,
    PATIENCE,
    CAUSE_ACCOUNT,
};

// The size is written by hand. Raised without a new entry, it still compiles and the spare element
// becomes NONE, the enumerator with value zero.
inline constexpr std::array<RecoveryKind, 11> allRecoveryKinds{RecoveryKind::NONE,
                                                               RecoveryKind::RECONNECT,
                                                               RecoveryKind::COPY,
                                                               RecoveryKind::HOLD_FOR_VERDICT,
                                                               RecoveryKind::WAIT_NETWORK,
                                                               RecoveryKind::REFRESH_DECODER,
                                                               RecoveryKind::OTHER_CODEC_COPY,
                                                               RecoveryKind::RETRY_ONCE,
                                                               RecoveryKind::WAIT_RETRY_ONCE,
                                                               RecoveryKind::PATIENCE,
                                                               RecoveryKind::CAUSE_ACCOUNT};

// The case name ("HOLD_FOR_VERDICT").
std::string_view name(RecoveryKind kind);
// No value for a text that names no kind.
std::optional<RecoveryKind> recoveryKindFromName(std::string_view name);

} // namespace ondrel
