/*
 * Sends the device's requests to the panel and sorts out what comes back. The public calls build a
 * JSON body and go through post(), which adds the identity; the support calls reach it by way of
 * supportPost(). Answers are parsed to an object here and read by the static parse functions. Only
 * fetchLists() reports failures by throwing; the other requests turn them into an empty or absent
 * result, or drop them.
 */
#include "core/sources/panel/PanelClient.h"

#include "core/prefs/Preferences.h"
#include "core/text/Utf.h"

#ifndef ONDREL_PANEL_BASE_URL
#define ONDREL_PANEL_BASE_URL ""
#endif

namespace ondrel {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr double kTimeoutSec = 60;

// Parsing without exceptions gives a discarded value for broken text, so malformed JSON and valid
// JSON of another type, such as an array, end the same way.
std::optional<json> objectOf(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

} // namespace

PanelClient::PanelClient(std::string baseUrl, DeviceIdentity identity, bool enabled, net::HttpClient http)
    : baseUrl_(std::move(baseUrl))
    , identity_(std::move(identity))
    , enabled_(enabled)
    , http_(std::move(http)) {
    // The paths added in post() begin with "/", so slashes at the end would double. A base of
    // slashes alone becomes empty, which configured() takes as no service.
    while (!baseUrl_.empty() && baseUrl_.back() == '/')
        baseUrl_.pop_back();
}

std::optional<std::string> PanelClient::configuredBaseUrl(const Preferences& prefs) {
    // A preference of white space alone counts as unset, so it does not hide the build's default.
    if (const auto pref = prefs.text(kBaseUrlKey); pref && !text::trim(*pref).empty())
        return text::trim(*pref);
    const std::string built = text::trim(ONDREL_PANEL_BASE_URL);
    if (!built.empty()) return built;
    return std::nullopt;
}

net::HttpResponse PanelClient::post(std::string_view path, ordered_json body) const {
    // Setting a key on an array or a text would throw, so such a body gives way to an empty
    // object.
    if (!body.is_object()) body = ordered_json::object();
    body["mac"] = identity_.mac;
    body["key"] = identity_.key;
    net::HttpRequest request;
    request.url = baseUrl_ + std::string(path);
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    request.timeoutSec = kTimeoutSec;
    // The callers judge the status themselves: fetchLists() accepts 200 to 299, fetchMessages()
    // 200 alone, and supportPost() hands it on.
    request.requireSuccess = false;
    return http_.fetch(request);
}

std::vector<PanelList> PanelClient::fetchLists() const {
    if (!configured()) throw PanelError("No panel service configured");
    const net::HttpResponse response = post("/api/app/playlists", ordered_json::object());
    if (response.status < 200 || response.status > 299)
        throw net::HttpError(net::HttpError::Kind::Status, "HTTP " + std::to_string(response.status),
                             response.status);
    const std::optional<json> answer = objectOf(response.body);
    if (!answer) throw PanelError("Invalid response");
    return parseLists(*answer);
}

// An empty result can mean no messages, no service or a failed request; the caller cannot tell
// them apart.
std::vector<PanelMessage> PanelClient::fetchMessages() const {
    if (!configured()) return {};
    try {
        const net::HttpResponse response = post("/api/app/messages", ordered_json::object());
        if (response.status != 200) return {};
        const std::optional<json> answer = objectOf(response.body);
        return answer ? parseMessages(*answer) : std::vector<PanelMessage>{};
    } catch (const std::exception&) {
        return {};
    }
}

// Absent means no service or a request that threw. Once a response is there its status is given,
// even for an error, and a body that is not a JSON object is replaced by an empty object.
std::optional<std::pair<long, json>> PanelClient::supportPost(std::string_view path,
                                                              ordered_json body) const {
    if (!configured()) return std::nullopt;
    try {
        const net::HttpResponse response = post("/api/app/support/" + std::string(path), body);
        return std::pair{response.status, objectOf(response.body).value_or(json::object())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<SupportPoll> PanelClient::supportPoll(const std::optional<std::string>& id,
                                                    int64_t since) const {
    // Without an id the key is still sent, as JSON null.
    const auto answer =
        supportPost("poll", {{"id", id ? ordered_json(*id) : ordered_json(nullptr)}, {"since", since}});
    if (!answer || answer->first != 200) return std::nullopt;
    return parsePoll(answer->second);
}

// Gives the bare HTTP status, so a value does not mean the panel agreed; the caller has to look at
// it.
std::optional<long> PanelClient::supportAnswer(const std::string& id, bool accept) const {
    const auto answer = supportPost("answer", {{"id", id}, {"accept", accept}});
    if (!answer) return std::nullopt;
    return answer->first;
}

long PanelClient::supportSnapshot(const std::string& id, const ordered_json& snapshot) const {
    const auto answer = supportPost("snapshot", {{"id", id}, {"snapshot", snapshot}});
    return answer ? answer->first : 0;
}

void PanelClient::supportAck(const std::string& id, int64_t seq, bool ok,
                             const std::optional<std::string>& result) const {
    ordered_json body = {{"id", id}, {"seq", seq}, {"ok", ok}};
    // The key is left out when there is no result, rather than sent as null.
    if (result) body["result"] = *result;
    supportPost("ack", std::move(body));
}

void PanelClient::supportEnd(const std::string& id) const {
    supportPost("end", {{"id", id}});
}

void PanelClient::reportListStatus(const std::vector<ListStatus>& lists) const {
    if (!configured()) return;
    ordered_json entries = ordered_json::array();
    for (const auto& [user, expMs] : lists) {
        // An account without a user name is passed over; if no entry is left, no request is made.
        if (user.find_first_not_of(" \t") == std::string::npos) continue;
        ordered_json entry = {{"user", user}};
        // An unknown expiry leaves the key out, so the panel gets no made-up number.
        if (expMs) entry["expMs"] = *expMs;
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) return;
    try {
        post("/api/app/list-status", {{"lists", std::move(entries)}});
    } catch (const std::exception&) {
        // The report is a courtesy to the panel; nothing depends on it arriving.
    }
}

} // namespace ondrel
