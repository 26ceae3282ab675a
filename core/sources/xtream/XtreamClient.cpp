/*
 * Carries out the exchanges with an Xtream panel and reads its account and programme answers. A
 * request passes through get, which builds it, sends it over the session and checks the answer
 * before a caller sees the body. The account methods share userInfo and differ in which field they
 * take from it. Listings become events, and on the way the first entry may update the time-zone
 * offset, which is shared between threads and guarded by lock_.
 */
#include "core/sources/xtream/XtreamClient.h"

#include "core/guide/EpgText.h"
#include "core/guide/EpgTime.h"
#include "core/guide/ServerClock.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/sources/http/HttpHelpers.h"
#include "core/text/Utf.h"

#include "core/json/JsonFields.h"
#include "core/json/JsonText.h"

namespace ondrel {

// The shared clock is looked up when a time arrives, not at construction, and assigning
// onServerTime later replaces this default.
XtreamClient::XtreamClient(std::optional<net::HttpClient> session)
    : onServerTime([](int64_t ms) { ServerClock::shared().onServerTime(ms); })
    , session_(session ? std::move(*session) : net::HttpClient()) {}

// Takes the lock because parseListings may store a new offset from another thread. The value is 0
// until a listing has supplied one.
int64_t XtreamClient::serverTzOffsetSec() const {
    std::lock_guard guard(lock_);
    return tz_;
}

net::HttpRequest XtreamClient::request(const std::string& url,
                                       std::shared_ptr<net::CancelToken> cancel) const {
    // Only web addresses are ever contacted, whatever a playlist row holds.
    if (!net::isHttpUrl(url)) throw XtreamError("Bad URL");
    net::HttpRequest r;
    r.url = url;
    r.method = "GET";
    r.userAgent = kUserAgent;
    r.timeoutSec = kRequestTimeoutSec;
    r.cancel = std::move(cancel);
    return r;
}

// The status is tested first, so the "Date" of a failed answer never reaches the clock. A missing
// or unreadable header is no error.
void XtreamClient::checkResponse(const net::HttpResponse& response) {
    if (response.status < 200 || response.status > 299)
        throw XtreamError("HTTP " + std::to_string(response.status));
    if (auto date = response.headers.get("Date")) {
        // onServerTime may have been set to empty, and calling an empty std::function throws.
        if (auto ms = parseHttpDate(*date); ms && onServerTime) onServerTime(*ms);
    }
}

std::string XtreamClient::get(const std::string& url, std::shared_ptr<net::CancelToken> cancel) {
    auto [body, response] = syData(session_, request(url, std::move(cancel)));
    checkResponse(response);
    // A structured binding is not moved implicitly on return, so without std::move the whole body
    // would be copied.
    return std::move(body);
}

std::optional<std::string> XtreamClient::nb(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The trimmed copy serves the test alone: " NULL " counts as absent, while " Film " comes back
    // with its spaces.
    const std::string t = text::trim(*text);
    if (t.empty() || text::lower(t) == "null") return std::nullopt;
    return text;
}

// Account --------------------------------------------------------------------------------

std::optional<nlohmann::json> XtreamClient::userInfo(const Server& server) {
    // Asks the API address without an action. An answer without a user_info object yields nothing,
    // which the callers turn into an XtreamError.
    const std::string body = get(api(server));
    nlohmann::json root = JsonText::parse(body);
    if (!root.is_object()) return std::nullopt;
    auto it = root.find("user_info");
    if (it == root.end() || !it->is_object()) return std::nullopt;
    return std::move(*it);
}

// Separates two cases: an answer without account data throws, while an account whose expiry is
// missing, unreadable or below 1 gives no value. An exp_date of "1700000000" seconds returns
// 1700000000000 milliseconds.
std::optional<int64_t> XtreamClient::accountExpiry(const Server& server) {
    auto info = userInfo(server);
    if (!info) throw XtreamError("user_info yok");
    auto value = JsonRead::parseStrictInteger(optString(*info, "exp_date"));
    if (!value || *value < 1) return std::nullopt;
    int64_t ms = 0;
    // An expiry beyond what milliseconds can hold is no date anyone can show.
    if (__builtin_mul_overflow(*value, int64_t{1000}, &ms)) return std::nullopt;
    return ms;
}

bool XtreamClient::authenticate(const Server& server) {
    auto info = userInfo(server);
    if (!info) throw XtreamError("Invalid response");
    // A missing field defaults to 0 and so counts as refused, as does any number other than 1.
    return optLong(*info, "auth", 0) == 1;
}

std::optional<std::string> XtreamClient::accountMessage(const Server& server) {
    auto info = userInfo(server);
    if (!info) throw XtreamError("Invalid response");
    return nb(optString(*info, "message"));
}

// Listings -------------------------------------------------------------------------------

std::vector<EpgEvent> XtreamClient::fullEpg(const Server& server, std::string_view streamId,
                                            const std::string& channelEpgId) {
    // The stream id travels inside the action argument as a further query parameter.
    return listings(api(server, "get_simple_data_table&stream_id=" + std::string(streamId)), channelEpgId);
}

std::vector<EpgEvent> XtreamClient::shortEpg(const Server& server, std::string_view streamId,
                                             const std::string& channelEpgId, int64_t limit) {
    return listings(
        api(server, "get_short_epg&stream_id=" + std::string(streamId) + "&limit=" + std::to_string(limit)),
        channelEpgId);
}

std::vector<EpgEvent> XtreamClient::listings(const std::string& url, const std::string& channelEpgId) {
    return parseListings(get(url), channelEpgId);
}

// An answer that is no object, or has no filled epg_listings array, gives an empty list rather
// than an error. The events carry the guide id passed in by the caller, not one from the answer.
std::vector<EpgEvent> XtreamClient::parseListings(std::string_view body, const std::string& channelEpgId) {
    const nlohmann::json root = JsonText::parse(body);
    std::vector<EpgEvent> events;
    if (!root.is_object()) return events;
    auto it = root.find("epg_listings");
    if (it == root.end() || !it->is_array() || it->empty()) return events;
    const nlohmann::json& list = *it;

    // The first entry gives its start both as the server's wall clock and as a timestamp. A wall
    // clock of 20:00 against 17:00 UTC makes an offset of 10800 seconds. If no offset can be
    // derived, the one learned earlier stays. The lock covers just the assignment, not the
    // parsing.
    if (list.front().is_object()) {
        const nlohmann::json& first = list.front();
        const std::string start = optString(first, "start");
        const auto stamp = JsonRead::parseStrictInteger(optString(first, "start_timestamp"));
        if (auto offset = EpgTime::serverOffsetSec(start, stamp)) {
            std::lock_guard guard(lock_);
            tz_ = *offset;
        }
    }

    events.reserve(list.size());
    for (const nlohmann::json& e : list) {
        if (!e.is_object()) continue;
        const int64_t start = optLong(e, "start_timestamp", 0);
        const int64_t stop = optLong(e, "stop_timestamp", 0);
        // A missing time was read as 0 and fails here, as do entries that end at or before their
        // start.
        if (!(start > 0 && start < stop)) continue;
        EpgEvent event;
        event.epgChannelId = channelEpgId;
        event.startSec = start;
        event.endSec = stop;
        // A JSON null title is no title, not the word "null".
        auto title = e.find("title");
        const bool nullTitle = title != e.end() && title->is_null();
        // Decoding comes before cleaning, since cleaning has to work on the readable text and not
        // on its base64 form.
        event.title = nullTitle ? std::string() : EpgText::clean(b64(optString(e, "title")));
        // An empty title is replaced before titleNorm is made, so both fields describe the same
        // text.
        if (event.title.empty()) event.title = "\u2014";
        event.titleNorm = SearchNorm::normalize(event.title);
        // A description that is empty, blank or the word "null" is stored as absent, without a
        // placeholder such as the title gets.
        event.desc = nb(EpgText::clean(b64(optString(e, "description"))));
        event.hasArchive = optLong(e, "has_archive", 0) == 1;
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace ondrel
