#include "sources/xtream/XtreamClient.h"

#include <cstdio>

namespace ondrel {

namespace {

constexpr const char* kHex = "0123456789ABCDEF";

void percent(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}

// One segment of a stream path: kept as stored, except the bytes that would end the segment,
// start a query or fragment, or that an address may not carry at all.
std::string pathPart(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unsafe = c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '%' || c == '/' ||
                            c == '<' || c == '>' || c == '?' || c == '[' || c == '\\' || c == ']' ||
                            c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
        if (unsafe) {
            percent(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

struct Civil {
    int64_t year;
    unsigned month, day;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// "yyyy-MM-dd:HH-mm" of a Unix second, in UTC.
std::string minuteText(int64_t sec) {
    int64_t days = sec / 86400;
    int64_t rest = sec % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const Civil c = civilFromDays(days);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u:%02d-%02d", static_cast<long long>(c.year), c.month,
                  c.day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60));
    return buf;
}

} // namespace

std::string XtreamClient::enc(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '*' || c == '_') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            percent(out, c);
        }
    }
    return out;
}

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

std::string XtreamClient::liveUrl(const Server& server, std::string_view streamId) {
    return server.base() + "/live/" + pathPart(server.username) + "/" + pathPart(server.password) + "/" +
           pathPart(streamId) + ".m3u8";
}

std::string XtreamClient::movieUrl(const Server& server, std::string_view streamId,
                                   std::string_view extension) {
    return server.base() + "/movie/" + pathPart(server.username) + "/" + pathPart(server.password) + "/" +
           pathPart(streamId) + "." + pathPart(extension.empty() ? std::string_view("mp4") : extension);
}

std::string XtreamClient::episodeUrl(const Server& server, std::string_view episodeId,
                                     std::string_view extension) {
    return server.base() + "/series/" + pathPart(server.username) + "/" + pathPart(server.password) + "/" +
           pathPart(episodeId) + "." + pathPart(extension);
}

std::string XtreamClient::archiveUrl(const Server& server, std::string_view streamId, int64_t startSec,
                                     int64_t durationMin) const {
    const int64_t tz = serverTzOffsetSec();
    int64_t wall = 0;
    if (__builtin_add_overflow(startSec, tz, &wall)) wall = startSec;
    return server.base() + "/timeshift/" + enc(server.username) + "/" + enc(server.password) + "/" +
           std::to_string(durationMin) + "/" + minuteText(wall) + "/" + pathPart(streamId) + ".ts";
}

} // namespace ondrel
