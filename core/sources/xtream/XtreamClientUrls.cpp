/*
 * Composes the addresses for the panel's API, its guide, and its live, film, episode and archive
 * streams; nothing is requested here. They start from server.base(), which ends without a slash,
 * so the paths can begin with one. Account names and ids are encoded before they are joined in.
 * archiveUrl alone also depends on the client's state, the time offset of the server.
 */
#include "core/net/UrlCoding.h"
#include "core/sources/xtream/XtreamClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ondrel {

namespace {

// The first and the last second of the years 1 to 9999: the four-digit years of the address.
constexpr int64_t kFirstSecond = -62'135'596'800;
constexpr int64_t kLastSecond = 253'402'300'799;

// "yyyy-MM-dd:HH-mm" of a Unix second, in UTC; a second beyond the years 1 to 9999 is held at
// their ends, where the calendar arithmetic would overflow.
std::string minuteText(int64_t sec) {
    using namespace std::chrono;
    const sys_seconds time{seconds(std::clamp(sec, kFirstSecond, kLastSecond))};
    // floor rounds towards the past, so seconds before 1970 fall on the right day: -1 belongs to
    // 1969-12-31 with 1439 minutes, written "1969-12-31:23-59". A plain cast would round towards
    // 1970 and leave negative minutes.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const auto minutes = duration_cast<std::chrono::minutes>(time - day).count();
    char buf[64];
    // Seconds are dropped, not rounded: 1700000000 is 22:13:20 and gives "2023-11-14:22-13".
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u:%02d-%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return buf;
}

} // namespace

std::string XtreamClient::pathSegment(std::string_view text) {
    return net::pathSegmentEncoded(text);
}

std::string XtreamClient::enc(std::string_view text) {
    return net::formEncoded(text);
}

// The action is appended as it stands because it may bring parameters of its own, as in
// "get_vod_info&vod_id=7"; encoding it here would destroy the "&" and "=". Without an action the
// address ends after the password.
std::string XtreamClient::api(const Server& server, std::optional<std::string_view> action) {
    std::string url = server.base() + "/player_api.php?username=" + enc(server.username) +
                      "&password=" + enc(server.password);
    if (action) {
        url += "&action=";
        url += *action;
    }
    return url;
}

std::string XtreamClient::xmltvUrl(const Server& server) {
    return server.base() + "/xmltv.php?username=" + enc(server.username) +
           "&password=" + enc(server.password);
}

// The part that all live addresses of an account share, so that it can be built once for a long
// list of channels. It ends with "/", which the liveUrl overload taking a base relies on.
std::string XtreamClient::liveUrlBase(const Server& server) {
    return server.base() + "/live/" + net::pathSegmentEncoded(server.username) + "/" +
           net::pathSegmentEncoded(server.password) + "/";
}

std::string XtreamClient::liveUrl(const Server& server, std::string_view streamId) {
    return liveUrlBase(server) + net::pathSegmentEncoded(streamId) + ".m3u8";
}

// Expects a base from liveUrlBase and then gives the same address as the overload taking a server.
std::string XtreamClient::liveUrl(const std::string& base, std::string_view streamId) {
    return base + net::pathSegmentEncoded(streamId) + ".m3u8";
}

// An empty extension becomes "mp4".
std::string XtreamClient::movieUrl(const Server& server, std::string_view streamId,
                                   std::string_view extension) {
    return server.base() + "/movie/" + net::pathSegmentEncoded(server.username) + "/" +
           net::pathSegmentEncoded(server.password) + "/" + net::pathSegmentEncoded(streamId) + "." +
           net::pathSegmentEncoded(extension.empty() ? std::string_view("mp4") : extension);
}

// Takes the extension as given, so an empty one would leave the address ending in a dot;
// parseSeriesInfo fills in "mp4" beforehand.
std::string XtreamClient::episodeUrl(const Server& server, std::string_view episodeId,
                                     std::string_view extension) {
    return server.base() + "/series/" + net::pathSegmentEncoded(server.username) + "/" +
           net::pathSegmentEncoded(server.password) + "/" + net::pathSegmentEncoded(episodeId) + "." +
           net::pathSegmentEncoded(extension);
}

// The start goes into the path as the server's wall time. minuteText writes UTC, so the offset is
// added first: 1700000000 with an offset of 3600 gives "2023-11-14:23-13".
std::string XtreamClient::archiveUrl(const Server& server, std::string_view streamId, int64_t startSec,
                                     int64_t durationMin) const {
    const int64_t tz = serverTzOffsetSec();
    int64_t wall = 0;
    // Signed overflow is undefined, so the sum is checked; if it does not fit, the unshifted start
    // is used, which minuteText then holds within its range.
    if (__builtin_add_overflow(startSec, tz, &wall)) wall = startSec;
    return server.base() + "/timeshift/" + enc(server.username) + "/" + enc(server.password) + "/" +
           std::to_string(durationMin) + "/" + minuteText(wall) + "/" + net::pathSegmentEncoded(streamId) +
           ".ts";
}

} // namespace ondrel
