/*
 * Fetches the head of a failed stream's answer, sorts it into a class by its bytes and turns that
 * class into the next step. The data runs from probe() through classify() to move(), and
 * otherContainerUrl() builds the address when the step is a container switch. No state is kept
 * between calls. A missing body and an empty one both count as EMPTY, for which no step follows.
 */
#include "core/session/refusal/NonMediaBody.h"

#include "core/engine/StreamAddress.h"
#include "core/sources/http/HttpHelpers.h"
#include "core/text/Ascii.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ondrel::NonMediaBody {

namespace {

constexpr unsigned char TS_SYNC = 0x47;
constexpr size_t TS_PACKET = 188;

// Written in lower case, because classify() lowers the text before it searches for them.
constexpr std::array<std::string_view, 14> LIMIT_PHRASES{
    "max connection",      "maximum connection",  "max_connection", "connection limit",
    "connections limit",   "too many connection", "limit reached",  "limit exceeded",
    "already connected",   "simultaneous",        "concurrent",     "verbindungslimit",
    "maximale verbindung", "baglanti siniri"};

// A UTF-8 byte-order mark read one character per byte, and white space.
bool leadingNoise(unsigned char c) {
    return c == 0xEF || c == 0xBB || c == 0xBF || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string_view name(Cls cls) {
    switch (cls) {
    case Cls::hlsText:
        return "HLS_TEXT";
    case Cls::tsBytes:
        return "TS_BYTES";
    case Cls::html:
        return "HTML";
    case Cls::json:
        return "JSON";
    case Cls::limit:
        return "LIMIT";
    case Cls::empty:
        return "EMPTY";
    case Cls::other:
        return "OTHER";
    }
    return "OTHER";
}

Cls classify(std::optional<std::string_view> body) {
    if (!body || body->empty()) return Cls::empty;
    const std::string_view bytes = *body;
    // Tested on the raw bytes before any trimming, since skipping bytes would shift the packet
    // grid. With 189 bytes or more, the second packet's sync byte at index 188 must match too; a
    // shorter body is judged by its first byte alone.
    if (static_cast<unsigned char>(bytes[0]) == TS_SYNC &&
        (bytes.size() <= TS_PACKET || static_cast<unsigned char>(bytes[TS_PACKET]) == TS_SYNC))
        return Cls::tsBytes;
    size_t start = 0;
    while (start < bytes.size() && leadingNoise(static_cast<unsigned char>(bytes[start])))
        ++start;
    // One character per byte: only ASCII letters change case, and every phrase is ASCII.
    const std::string text = text::asciiLowered(bytes.substr(start));
    if (text.empty()) return Cls::empty;
    if (text.starts_with("#extm3u")) return Cls::hlsText;
    // Searched before HTML and JSON, so that a web page or a JSON object saying "limit reached"
    // counts as LIMIT and gets the delayed retry.
    for (const std::string_view phrase : LIMIT_PHRASES)
        if (text.find(phrase) != std::string::npos) return Cls::limit;
    if (text.starts_with("<!doctype") || text.starts_with("<html") || text.starts_with("<head") ||
        text.starts_with("<body") || text.find("<html") != std::string::npos)
        return Cls::html;
    if (text.starts_with('{') || text.starts_with('[')) return Cls::json;
    return Cls::other;
}

std::string_view path(std::string_view url) {
    // A missing mark gives npos, the largest size, so the minimum is the mark that comes first, or
    // the whole address when there is neither.
    return url.substr(0, std::min(url.find('?'), url.find('#')));
}

std::optional<std::string> otherContainerUrl(std::string_view url) {
    const std::string_view urlPath = path(url);
    const std::string_view rest = url.substr(urlPath.size());
    // The lowered copy only decides the match; the result is cut from the original, so its case
    // survives: "live/Ab.TS?k=1" becomes "live/Ab.m3u8?k=1".
    const std::string lowered = text::asciiLowered(urlPath);
    if (lowered.ends_with(".ts"))
        return std::string(urlPath.substr(0, urlPath.size() - 3)) + ".m3u8" + std::string(rest);
    if (lowered.ends_with(".m3u8"))
        return std::string(urlPath.substr(0, urlPath.size() - 5)) + ".ts" + std::string(rest);
    return std::nullopt;
}

Move move(Cls cls, std::optional<std::string_view> url) {
    // A switch needs an answer that contradicts the ending of the path: a playlist from ".ts" or
    // packets from ".m3u8". The limit retry does not depend on the address.
    if (url) {
        const std::string lowered = text::asciiLowered(path(*url));
        if ((lowered.ends_with(".ts") && cls == Cls::hlsText) ||
            (lowered.ends_with(".m3u8") && cls == Cls::tsBytes))
            return Move::otherContainer;
    }
    return cls == Cls::limit ? Move::retryAfter2s : Move::none;
}

std::optional<std::string> probe(const std::string& url, double timeoutSec, const net::HttpClient& client) {
    const std::string_view scheme = StreamAddress::parts(url).scheme;
    if (!text::equalsIgnoringAsciiCase(scheme, "http") && !text::equalsIgnoringAsciiCase(scheme, "https"))
        return std::nullopt;
    net::HttpRequest request;
    request.url = url;
    // The end of a byte range is inclusive, so 512 bytes are 0-511. The limit is passed to the
    // read as well, because a server may ignore the header.
    request.headers.emplace_back("Range", "bytes=0-" + std::to_string(headBytes - 1));
    request.timeoutSec = timeoutSec;
    // The first bytes of a stream come at once or not at all: the wait bounds the whole exchange.
    request.resourceTimeoutSec = timeoutSec;
    return syHead(client, std::move(request), headBytes);
}

} // namespace ondrel::NonMediaBody
