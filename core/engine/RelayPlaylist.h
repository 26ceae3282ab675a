#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The manifests a stream relay reads whole before the player gets them: an HLS playlist or a
// DASH manifest names further addresses (variants, segments, keys), and each of them must come
// back through the relay, so that the player never chooses a way of its own to reach them.
namespace ondrel::RelayPlaylist {

enum class Kind { hls, dash, media };

// What an answer is, by its content type and its first bytes (at least sniffBytes of them
// when the body is that long).
inline constexpr size_t sniffBytes = 64;
Kind kindOf(std::string_view contentType, std::string_view head);

// Whether an absolute address is http or https, in any letter case.
bool networkAddress(std::string_view url);

// An address of a manifest resolved against the address the manifest came from (absolute,
// scheme-relative, root-relative, query-only and path-relative forms).
std::string resolve(std::string_view base, std::string_view reference);

// Maps an absolute http(s) address to the one the player asks the relay for.
using Relay = std::function<std::string(std::string_view absolute)>;

// The playlist with every address (URI lines and URI="..." attributes) resolved against
// base and relayed; nullopt when one of them is not an http(s) address.
std::optional<std::string> rewriteHls(std::string_view text, std::string_view base, const Relay& relay);

// The manifest with every absolute http(s) address relayed (relative ones resolve against the
// relayed address of the manifest itself); nullopt when it names any other "scheme://".
std::optional<std::string> rewriteDash(std::string_view text, const Relay& relay);

} // namespace ondrel::RelayPlaylist
