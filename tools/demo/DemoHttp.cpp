/*
 * Builds the HTTP answers the demo's servers have in common and takes request paths apart for
 * them. JSON and refusals share one form, pictures another, and the guide is streamed from the
 * document DemoGuide keeps. Control requests pass refuseForeignControl() before they are carried
 * out, while picture requests arrive as path segments and are looked up in the catalog by the
 * number in the file name. Nothing here keeps state between requests.
 */
#include "tools/demo/DemoHttp.h"

#include "core/net/HttpDate.h"
#include "tools/demo/DemoImages.h"
#include "tools/demo/DemoText.h"

#include <charconv>
#include <chrono>

namespace ondrel::demo {

// Wall-clock time, as HTTP dates and guide days need it; it can jump when the system clock is set.
int64_t nowSec() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

test::TestResponse jsonAnswer(const nlohmann::json& body) {
    test::TestResponse response = test::TestResponse::text(body.dump());
    // Servers send their clock with every answer; the player corrects its own by it.
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Date", httpDate(nowSec())}};
    return response;
}

test::TestResponse pictureAnswer(std::string png) {
    test::TestResponse response = test::TestResponse::text(std::move(png));
    // The answer may be kept for a day, since a picture depends on nothing but the catalog's names
    // and numbers.
    response.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=86400"}};
    return response;
}

// Built on jsonAnswer(), so a refusal carries the Date header too.
test::TestResponse refusalAnswer(int status, const std::string& reason) {
    test::TestResponse response = jsonAnswer({{"error", reason}});
    response.status = status;
    return response;
}

namespace {

// The host part of a Host header: "127.0.0.1:8080" -> "127.0.0.1".
std::string_view hostName(std::string_view host) {
    // A bracketed IPv6 host has colons of its own: "[::1]:8080" gives "[::1]". Without a closing
    // bracket npos + 1 wraps to 0 and the name is empty, which matches no host.
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

} // namespace

bool fromLoopbackTool(const test::RecordedRequest& request) {
    const auto host = request.header("Host");
    if (!host) return false;
    const std::string_view name = hostName(*host);
    if (name != "127.0.0.1" && name != "localhost") return false;
    // Browsers add these headers to requests made by pages; their presence alone refuses, whatever
    // they hold.
    return !request.header("Origin") && !request.header("Referer");
}

std::optional<test::TestResponse> refuseForeignControl(const test::RecordedRequest& request) {
    // The method is checked first, so a POST from a web page gets 405, not 403.
    if (request.method != "GET") return refusalAnswer(405, "only GET");
    if (!fromLoopbackTool(request)) return refusalAnswer(403, "only from a tool on this machine");
    return std::nullopt;
}

test::TestResponse guideAnswer(const DemoGuide& guide, const test::RecordedRequest& request) {
    const auto document = guide.document(nowSec());
    const std::vector<std::pair<std::string, std::string>> validators{
        {"ETag", document->etag}, {"Last-Modified", document->lastModified}, {"Date", httpDate(nowSec())}};
    bool unchanged = false;
    // As HTTP asks, the date counts only when no tag was sent: a tag that differs brings the whole
    // document even if the date would match.
    if (const auto tag = request.header("If-None-Match")) {
        unchanged = *tag == document->etag;
    } else if (const auto since = request.header("If-Modified-Since")) {
        const auto ms = net::parseHttpDate(*since);
        // The parsed date is in milliseconds, the document's in seconds. A date that can't be
        // parsed counts as changed.
        unchanged = ms && *ms / 1000 >= document->lastModifiedSec;
    }
    if (unchanged) {
        test::TestResponse response;
        response.status = 304;
        response.headers = validators;
        return response;
    }
    test::TestResponse response;
    response.headers = validators;
    response.headers.emplace_back("Content-Type", "application/xml; charset=utf-8");
    // The document stays shared; the body is taken from it piece by piece.
    auto offset = std::make_shared<size_t>(0);
    response.contentLength = document->xml.size();
    // The captured pointer keeps this document alive if the guide replaces it at the change of
    // day. The offset is shared so that copies of the generator go on from the same place.
    response.generator = [document, offset]() -> std::optional<std::string> {
        if (*offset >= document->xml.size()) return std::nullopt;
        // Pieces of 256 KiB, the last one shorter: 600000 bytes go out as 262144, 262144 and
        // 75712. The next call returns none, which ends the body.
        const size_t take = std::min<size_t>(256 * 1024, document->xml.size() - *offset);
        std::string piece = document->xml.substr(*offset, take);
        *offset += take;
        return piece;
    };
    return response;
}

// An unknown kind and an id missing from the catalog both fall through to the 404 at the end.
test::TestResponse imageAnswer(const DemoCatalog& catalog, const std::vector<std::string>& parts) {
    const auto file = parts.size() == 3 ? numberedFile(parts[2]) : std::nullopt;
    if (!file) return test::TestResponse::text("", 404);
    const std::string& kind = parts[1];
    if (kind == "logo") {
        if (const DemoChannel* c = catalog.channel(file->id)) return pictureAnswer(DemoImages::logo(c->name));
    } else if (kind == "film" || kind == "film-backdrop") {
        if (const DemoFilm* f = catalog.film(file->id))
            return pictureAnswer(kind == "film" ? DemoImages::poster(f->name, f->year)
                                                : DemoImages::backdrop(f->name));
    } else if (kind == "series" || kind == "series-backdrop") {
        if (const DemoSeries* s = catalog.findSeries(file->id))
            return pictureAnswer(kind == "series" ? DemoImages::poster(s->name, s->releaseDate.substr(0, 4))
                                                  : DemoImages::backdrop(s->name));
    } else if (kind == "episode") {
        // Episode ids are texts in the catalog, so the number is turned back into one: "007.png"
        // finds the episode "7".
        const std::string id = std::to_string(file->id);
        for (const DemoSeries& s : catalog.series)
            for (const DemoSeason& season : s.seasons)
                for (const DemoEpisode& e : season.episodes)
                    if (e.id == id) return pictureAnswer(DemoImages::still(s.name, e.episode));
    }
    return test::TestResponse::text("", 404);
}

std::vector<std::string> pathSegments(std::string_view path) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        // Empty segments are dropped, so "//live/a/" gives {"live", "a"}.
        if (end > at) out.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::optional<FileName> numberedFile(std::string_view name) {
    const size_t dot = name.rfind('.');
    // Without a dot, npos makes the whole name the stem and the extension stays empty.
    const std::string_view stem = name.substr(0, dot);
    FileName file;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), file.id);
    // The number must fill the stem: "12a.ts" and "1.2.ts" give none, as does a number too large
    // for 64 bits.
    if (stem.empty() || error != std::errc() || end != stem.data() + stem.size()) return std::nullopt;
    if (dot != std::string_view::npos) file.extension = std::string(name.substr(dot + 1));
    return file;
}

} // namespace ondrel::demo
