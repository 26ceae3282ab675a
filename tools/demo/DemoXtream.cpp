/*
 * Answers the Xtream requests of a player over HTTP. Fixed routes serve the API, the XMLTV guide
 * and the fault control, and the fallback path() takes everything else: it answers pictures and
 * archive segments itself and sends the other paths through stream(), with the fault guard around
 * the answer where the path names a stream. The API's JSON comes from DemoXtreamAnswers, the media
 * from DemoMedia. The catalog, guide, media and fault switch are held by reference and must
 * outlive this object.
 */
#include "tools/demo/DemoXtream.h"

#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoHttp.h"

#include <chrono>

namespace ondrel::demo {
namespace {

using nlohmann::json;
using test::RecordedRequest;
using test::TestResponse;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Borrows the file-name parser for query numbers, so a missing parameter and one that numberedFile
// refuses both come back empty.
std::optional<int64_t> integer(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto file = numberedFile(*text);
    return file ? std::optional<int64_t>(file->id) : std::nullopt;
}

} // namespace

DemoXtream::DemoXtream(const DemoCatalog& catalog, const DemoGuide& guide, const DemoMedia& media,
                       DemoFaults& faults, uint16_t port)
    : catalog_(catalog)
    , guide_(guide)
    , media_(media)
    , faults_(faults)
    , server_(port) {
    // Made here and not in the initialiser list: baseUrl() asks server_ for its port, and server_
    // is the last member to be constructed. With port 0 the number is not known before that.
    answers_ = std::make_unique<DemoXtreamAnswers>(catalog, guide, baseUrl());
    server_.route("*", "/player_api.php", [this](const RecordedRequest& r) { return api(r); });
    server_.route("*", "/xmltv.php", [this](const RecordedRequest& r) { return this->guide(r); });
    server_.route("*", std::string(kFaultPath),
                  [this](const RecordedRequest& r) { return faultControl(faults_, catalog_, r); });
    server_.setFallback([this](const RecordedRequest& r) { return path(r); });
}

DemoXtream::~DemoXtream() {
    // Held connections go first, or the server would wait for them when it stops.
    faults_.release();
}

std::string DemoXtream::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(server_.port());
}

std::string DemoXtream::accountUrl() const {
    return baseUrl() + "/get.php?username=" + kUsername + "&password=" + kPassword +
           "&type=m3u_plus&output=ts";
}

bool DemoXtream::authorised(const std::string& username, const std::string& password) const {
    return username == kUsername && password == kPassword;
}

TestResponse DemoXtream::api(const RecordedRequest& request) const {
    const std::string username = request.queryParam("username").value_or("");
    const std::string password = request.queryParam("password").value_or("");
    // A panel answers unknown accounts with a refusal in the same shape, not with an error status.
    if (!authorised(username, password)) return jsonAnswer({{"user_info", {{"auth", 0}}}});
    // A request without an action is the login, answered with the account; an action not known
    // below gets an empty array.
    const std::string action = request.queryParam("action").value_or("");
    if (action.empty()) return jsonAnswer(answers_->account(username, password, nowSec()));
    if (action == "get_live_categories")
        return jsonAnswer(DemoXtreamAnswers::categories(catalog_.liveCategories));
    if (action == "get_vod_categories")
        return jsonAnswer(DemoXtreamAnswers::categories(catalog_.vodCategories));
    if (action == "get_series_categories")
        return jsonAnswer(DemoXtreamAnswers::categories(catalog_.seriesCategories));
    if (action == "get_live_streams") return jsonAnswer(answers_->liveStreams());
    if (action == "get_vod_streams") return jsonAnswer(answers_->vodStreams());
    if (action == "get_series") return jsonAnswer(answers_->seriesList());
    if (action == "get_vod_info") {
        // A missing, unreadable or unknown id ends in the same empty array, so the player gets
        // JSON in each case. Series details work the same way.
        const auto id = integer(request.queryParam("vod_id"));
        const auto info = id ? answers_->vodInfo(*id) : std::nullopt;
        return jsonAnswer(info.value_or(json::array()));
    }
    if (action == "get_series_info") {
        const auto id = integer(request.queryParam("series_id"));
        const auto info = id ? answers_->seriesInfo(*id) : std::nullopt;
        return jsonAnswer(info.value_or(json::array()));
    }
    if (action == "get_simple_data_table" || action == "get_short_epg") {
        const auto id = integer(request.queryParam("stream_id"));
        // Stays empty for the full table. A limit does more than cut the list: listings() then
        // also leaves out programmes that have ended.
        std::optional<int> limit;
        if (action == "get_short_epg")
            limit = static_cast<int>(integer(request.queryParam("limit")).value_or(4));
        // The -1 stands for a missing id; if no channel has it, the player gets the usual envelope
        // with an empty list.
        return jsonAnswer(answers_->listings(id.value_or(-1), nowSec(), limit));
    }
    return jsonAnswer(json::array());
}

TestResponse DemoXtream::guide(const RecordedRequest& request) const {
    // Unlike the API, the guide refuses a wrong account by status.
    if (!authorised(request.queryParam("username").value_or(""), request.queryParam("password").value_or("")))
        return TestResponse::text("", 401);
    return guideAnswer(guide_, request);
}

TestResponse DemoXtream::path(const RecordedRequest& request) const {
    const std::vector<std::string> parts = pathSegments(request.path);
    // Picture and archive addresses carry no user or password, so they are answered before
    // stream(), which would read its second and third part as the account. They also stay outside
    // the fault guard.
    if (!parts.empty() && parts[0] == "images") return imageAnswer(catalog_, parts);
    if (parts.size() == 2 && parts[0] == "archive") {
        const auto segment = numberedFile(parts[1]);
        return segment ? media_.archiveSegment(static_cast<int>(segment->id)) : TestResponse::text("", 404);
    }
    // stream() relies on this check: it reads the parts up to index 2 without looking at the
    // count.
    if (parts.size() < 4) return TestResponse::text("", 404);
    // The stream a path belongs to; its HLS segments carry it: "/hls/<language>/<stream id>/<n>.ts".
    const auto id = numberedFile(parts[0] == "hls" ? parts[2] : parts.back());
    // stream() runs before guard() is entered, so the guard works on a finished answer. Without an
    // id there is nothing to look up in the fault switch, and the refusal goes out as it is.
    return id ? faults_.guard(id->id, stream(parts, request)) : stream(parts, request);
}

TestResponse DemoXtream::stream(const std::vector<std::string>& parts, const RecordedRequest& request) const {
    // Must come before the account check: here the second and third part are the language and the
    // stream id, not user and password.
    if (parts[0] == "hls" && parts.size() == 4) {
        const auto language = numberedFile(parts[1]);
        const auto segment = numberedFile(parts.back());
        const auto stream = numberedFile(parts[2]);
        if (!language || !segment || !stream) return TestResponse::text("", 404);
        return media_.hlsSegment(static_cast<int>(language->id), segment->id, faults_.restarting(stream->id));
    }
    if (!authorised(parts[1], parts[2])) return TestResponse::text("", 401);
    const auto file = numberedFile(parts.back());
    if (!file) return TestResponse::text("", 404);
    const std::string& kind = parts[0];
    if (kind == "live" && parts.size() == 4) {
        const DemoChannel* c = catalog_.channel(file->id);
        if (!c || c->separator) return TestResponse::text("", 404);
        // The prefix carries the stream id although the media depends on the language alone: it is
        // how path() finds the stream again when a segment is requested, so faults reach HLS too.
        if (file->extension == "m3u8")
            return media_.hlsPlaylist(c->language, nowMs(),
                                      "/hls/" + std::to_string(c->language) + "/" +
                                          std::to_string(c->streamId) + "/",
                                      faults_.restarting(file->id));
        // A function is passed, not a value, so the switch can be asked again while the loop runs.
        // The id is copied into it because file ends with this call.
        return media_.liveLoop(c->language, [this, id = file->id] { return faults_.restarting(id); });
    }
    // Six parts: kind, user, password, minutes, one part this branch does not read, and the file
    // with the channel's id. A channel without archive days is refused.
    if (kind == "timeshift" && parts.size() == 6) {
        const DemoChannel* c = catalog_.channel(file->id);
        const auto minutes = numberedFile(parts[3]);
        if (!c || c->archiveDays == 0 || !minutes) return TestResponse::text("", 404);
        return media_.catchUp(c->language, minutes->id);
    }
    // An id the catalog lacks fails the condition and falls through to the 404 at the end.
    if (kind == "movie" && parts.size() == 4 && catalog_.film(file->id))
        return media_.vod(DemoMedia::Vod::film, request);
    // The catalog keeps episode ids as text, so the number is turned back: an id must be in plain
    // decimal form to be found, since "007" would be looked up as "7".
    if (kind == "series" && parts.size() == 4 && catalog_.hasEpisode(std::to_string(file->id)))
        return media_.vod(DemoMedia::Vod::episode, request);
    return TestResponse::text("", 404);
}

} // namespace ondrel::demo
