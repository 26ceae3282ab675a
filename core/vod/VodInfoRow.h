#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The cached details of one film; fetchedAt 0 marks the row as stale.
struct VodInfoRow {
    std::string vodId{};
    std::optional<std::string> backdrop{};
    std::optional<std::string> plot{};
    std::optional<std::string> genre{};
    std::optional<std::string> year{};
    std::optional<std::string> rating{};
    std::optional<std::string> cast{};
    std::optional<std::string> director{};
    std::optional<std::string> duration{};
    int64_t fetchedAt = 0;

    friend bool operator==(const VodInfoRow&, const VodInfoRow&) = default;
};

} // namespace ondrel
