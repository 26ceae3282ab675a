#pragma once

#include <string_view>

// Whether a text is a well-formed absolute address that can be handed to the player. The one
// rule for every stream address the model plays: live channels, catch-up, films, episodes.
namespace ondrel::StreamAddress {

// A scheme ("http", "rtmp", ...) and ":", then only printable ASCII that an address may carry,
// every "%" followed by two hex digits, at most one "#"; after "//" a host (empty only for
// "file") and a port of digits when one is given.
bool wellFormed(std::string_view text);

} // namespace ondrel::StreamAddress
