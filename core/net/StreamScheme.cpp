/*
 * Looks a scheme up in a fixed list, ignoring ASCII letter case; the whole name must match, so
 * "http:" is refused.
 */
#include "core/net/StreamScheme.h"

#include "core/text/Ascii.h"

#include <array>

namespace ondrel::net {
namespace {

constexpr std::array<std::string_view, 7> kSchemes{"http", "https", "rtmp", "rtsp", "rtp", "udp", "mms"};

} // namespace

bool isStreamScheme(std::string_view scheme) {
    for (const std::string_view known : kSchemes)
        if (text::equalsIgnoringAsciiCase(scheme, known)) return true;
    return false;
}

} // namespace ondrel::net
