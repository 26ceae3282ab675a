#pragma once

#include "core/net/Http.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a stream address answered when it gave no media: the first bytes of the answer, what
// they look like, and whether the other container (HLS or TS) or a later retry may help.
namespace ondrel::NonMediaBody {

inline constexpr size_t headBytes = 512;
inline constexpr int64_t limitRetryMs = 2000;
// The session's wait for the first bytes.
inline constexpr double probeTimeoutSec = 4.0;

enum class Cls { hlsText, tsBytes, html, json, limit, empty, other };
enum class Move { otherContainer, retryAfter2s, none };

// "HLS_TEXT", "TS_BYTES", "HTML", "JSON", "LIMIT", "EMPTY", "OTHER".
std::string_view name(Cls cls);

Cls classify(std::optional<std::string_view> body);
// Everything before the first "?" and before the first "#".
std::string_view path(std::string_view url);
// The same address with ".ts" and ".m3u8" swapped at the end of its path, query and fragment
// kept; none for any other path.
std::optional<std::string> otherContainerUrl(std::string_view url);
Move move(Cls cls, std::optional<std::string_view> url);

// At most the first 512 bytes of a successful answer to one GET with a range header, within
// `timeoutSec` for the whole exchange; none for another scheme than http(s), a status outside
// 200..299 or a failure before the first byte. Blocking: run it on a worker thread.
std::optional<std::string> probe(const std::string& url, double timeoutSec, const net::HttpClient& client);

} // namespace ondrel::NonMediaBody
