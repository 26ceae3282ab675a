#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The last connection that was delivering when the player closed it, and when: a refusal
// soon after on the same account is the server still counting that connection.
struct LeaseWitness {
    std::optional<std::string> url;
    int64_t at = INT64_MIN; // wall-clock milliseconds

    // A source that never delivered leaves the witness as it was.
    void onDeliveringClosed(std::optional<std::string_view> closedUrl, int64_t now);
    // Closed at most the ghost window ago, not in the future, on this address or its account.
    bool fresh(std::optional<std::string_view> currentUrl, int64_t now) const;

    friend bool operator==(const LeaseWitness&, const LeaseWitness&) = default;
};

} // namespace ondrel
