#pragma once

#include <string_view>

namespace ondrel::net {

// Whether the player takes streams of this scheme: http, https, rtmp, rtsp, rtp, udp and mms,
// in any letter case. Every other scheme ("file", "v4l2", "smb", "dvb" ...) never plays.
bool isStreamScheme(std::string_view scheme);

} // namespace ondrel::net
