#pragma once

#include "core/health/recovery/SuspectCopies.h"

#include <cstdint>
#include <optional>
#include <string_view>

// When a copy counts as refused, and how long the player keeps away from it.
namespace ondrel::CopyReturn {

inline constexpr std::string_view REFUSED_KEY = SuspectCopies::REFUSED_KEY;
inline constexpr int64_t REFUSED_TTL_MS = SuspectCopies::REFUSED_TTL_MS;

// 401, 403, 404, 410 and 458: answers that will not change by asking again soon.
constexpr bool isHardCode(int code) {
    return code == 401 || code == 403 || code == 404 || code == 410 || code == 458;
}

constexpr bool markRefused(std::optional<int> code, bool ghost) {
    return code && !ghost && isHardCode(*code);
}

// The time since the own reconnect, while it can explain a refusal: the closed connection is
// fresh and the copy was not refused already.
constexpr std::optional<int64_t> ghostWindow(std::optional<int64_t> msSince, bool knownRefused,
                                             bool leaseFresh) {
    if (leaseFresh && !knownRefused) return msSince;
    return std::nullopt;
}

} // namespace ondrel::CopyReturn
