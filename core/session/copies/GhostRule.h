#pragma once

#include <cstdint>
#include <optional>

// A refusal that arrives this soon after the player's own reconnect on the same account is
// most likely the server still counting the closed connection, not a fault of the copy.
namespace ondrel::GhostRule {

inline constexpr int64_t WINDOW_MS = 15000;

// 401, 403 and 458: the codes a provider answers while it counts an account's connections.
constexpr bool isGhostCode(std::optional<int> code) {
    return code && (*code == 401 || *code == 403 || *code == 458);
}

constexpr bool isGhost(std::optional<int> code, std::optional<int64_t> msSince) {
    return isGhostCode(code) && msSince && *msSince <= WINDOW_MS;
}

} // namespace ondrel::GhostRule
