#pragma once

#include <string>
#include <string_view>

// Whether a text is a well-formed network address that can be handed to the player, and the
// form it is handed over in. The one rule for every stream address the model plays: live
// channels, catch-up, films, episodes.
namespace ondrel::StreamAddress {

// One of the schemes http, https, rtmp, rtsp, rtp, udp and mms in any letter case, then ":",
// then only printable ASCII that an address may carry, every "%" followed by two hex digits,
// at most one "#"; then "//", a host that is not empty and a port of digits when one is
// given. Every other scheme, "file" included, is no address: only network streams play.
bool wellFormed(std::string_view text);

// The pieces of an absolute address ("scheme://[account@]host[:port]/path?query#fragment"),
// views into it; all empty for a text without "://". The host keeps IPv6 brackets.
struct Parts {
    std::string_view scheme;
    std::string_view host;
    std::string_view port;
    std::string_view path; // from its "/", without query and fragment
};
Parts parts(std::string_view url);

// The address really handed to the player: a live HLS address (the text contains "/live/"
// and ends with ".m3u8", both exact and case-sensitive, on the whole text) is asked for as
// its ".ts" stream. Every other text is returned unchanged.
std::string playable(std::string_view url);

} // namespace ondrel::StreamAddress
