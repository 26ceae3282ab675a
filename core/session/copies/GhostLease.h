#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which provider account a stream address uses: its host, a port other than the scheme's
// default, and the account name of an Xtream path.
namespace ondrel::GhostLease {

// The account part of "/live/<account>/..." (also "/movie/", "/series/").
inline constexpr std::string_view XTREAM_LONG = "^/(?:live|movie|series)/([^/]+)/";
// The account part of "/<account>/<password>/<stream id>[.ext]".
inline constexpr std::string_view XTREAM_SHORT = "^/([^/]+)/[^/]+/\\d+(?:\\.[A-Za-z0-9]+)?$";

// "<lower-case host>[:<port>]|<account>"; none for an address without a host or one that
// does not read as an address.
std::optional<std::string> providerKey(std::optional<std::string_view> url);
bool sameAccount(std::optional<std::string_view> a, std::optional<std::string_view> b);

// Every other copy sits on the refused copy's account, so hopping cannot help: wait instead.
bool waitOutInsteadOfHop(std::optional<int> code, std::optional<int64_t> msSince,
                         std::optional<std::string_view> url, const std::vector<std::string>& copies);
// A ghost refusal within the window keeps the breaker shut while fewer than two ghost waits
// were spent.
bool suppressBreaker(int ghostRetries, std::optional<int> code, std::optional<int64_t> msSinceReopen);

} // namespace ondrel::GhostLease
