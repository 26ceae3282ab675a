/*
 * Serves an M3U playlist and answers the addresses its entries name from one local HTTP server.
 * The constructor writes the playlist text once and registers routes for the playlist, the guide
 * and the fault control; other paths reach path(), which sorts them into pictures, recording
 * pieces and streams. Stream answers are built by stream() and then handed to the fault switch.
 * The catalog, guide, media and fault objects are held by reference, so they must outlive this
 * host.
 */
#include "tools/demo/DemoM3u.h"

#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoHttp.h"

#include <algorithm>
#include <cstdio>

namespace ondrel::demo {
namespace {

using test::RecordedRequest;
using test::TestResponse;

// The leading space lets calls be chained straight after "#EXTINF:-1".
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// An unknown id gives an empty name, so the entry still gets a group-title, with nothing in it.
std::string categoryName(const std::vector<DemoCategory>& categories, const std::string& id) {
    for (const DemoCategory& c : categories)
        if (c.id == id) return c.name;
    return {};
}

// Pads both numbers to two digits: season 1, episode 5 gives "S01 E05".
std::string episodeCode(int season, int episode) {
    char text[16];
    std::snprintf(text, sizeof text, "S%02d E%02d", season, episode);
    return text;
}

} // namespace

DemoM3u::DemoM3u(const DemoCatalog& catalog, const DemoGuide& guide, const DemoMedia& media,
                 DemoFaults& faults, uint16_t port)
    : catalog_(catalog)
    , guide_(guide)
    , media_(media)
    , faults_(faults)
    , server_(port) {
    // Needs server_ already constructed, because baseUrl() asks it for the port. The text is not
    // rebuilt later, so catalog changes after this point do not show in it.
    playlist_ = playlist(catalog, baseUrl());
    server_.route("*", "/playlist.m3u", [this](const RecordedRequest&) {
        TestResponse response = TestResponse::text(playlist_);
        response.headers = {{"Content-Type", "audio/x-mpegurl; charset=utf-8"}};
        return response;
    });
    server_.route("*", "/epg.xml", [this](const RecordedRequest& r) { return guideAnswer(guide_, r); });
    server_.route("*", std::string(kFaultPath),
                  [this](const RecordedRequest& r) { return faultControl(faults_, catalog_, r); });
    server_.setFallback([this](const RecordedRequest& r) { return path(r); });
}

DemoM3u::~DemoM3u() {
    // Held connections go first, or the server would wait for them when it stops.
    faults_.release();
}

std::string DemoM3u::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(server_.port());
}

std::string DemoM3u::playlistUrl() const {
    return baseUrl() + "/playlist.m3u";
}

std::string DemoM3u::playlist(const DemoCatalog& catalog, const std::string& base) {
    std::string out = "#EXTM3U" + attribute("url-tvg", base + "/epg.xml") + "\n";
    for (const DemoChannel& c : catalog.channels) {
        const std::string live = base + "/live/" + std::to_string(c.streamId) + ".ts";
        out += "#EXTINF:-1";
        if (c.epgId) out += attribute("tvg-id", *c.epgId);
        out += attribute("tvg-name", c.name);
        // A separator keeps its entry and address but gets no logo, and stream() answers 404 for
        // it.
        if (!c.separator)
            out += attribute("tvg-logo", base + "/images/logo/" + std::to_string(c.streamId) + ".png");
        out += attribute("group-title", categoryName(catalog.liveCategories, c.categoryId));
        // Even ids get the template, odd ids the append form: 12 names its whole address, 13 only
        // the query. Both lead to the same request with a "utc" parameter, which stream() reads.
        if (c.archiveDays > 0) {
            // Both forms providers use: a full template, and a query appended to the stream.
            if (c.streamId % 2 == 0) {
                out += attribute("catchup", "default") +
                       attribute("catchup-days", std::to_string(c.archiveDays)) +
                       attribute("catchup-source", live + "?utc={utc}&lutc={lutc}");
            } else {
                out += attribute("catchup", "append") +
                       attribute("catchup-days", std::to_string(c.archiveDays)) +
                       attribute("catchup-source", "?utc={utc}&lutc={lutc}");
            }
        }
        out += "," + c.name + "\n" + live + "\n";
    }
    for (size_t i = 0; i < catalog.films.size() && i < kFilms; ++i) {
        const DemoFilm& f = catalog.films[i];
        out += "#EXTINF:-1" +
               attribute("tvg-logo", base + "/images/film/" + std::to_string(f.streamId) + ".png") +
               attribute("group-title", categoryName(catalog.vodCategories, f.categoryId)) + "," + f.name +
               "\n" + base + "/movie/" + std::to_string(f.streamId) + "." + f.extension + "\n";
    }
    // The limit counts series, not entries: each series taken brings all its episodes.
    for (size_t i = 0; i < catalog.series.size() && i < kSeries; ++i) {
        const DemoSeries& s = catalog.series[i];
        const std::string logo = base + "/images/series/" + std::to_string(s.seriesId) + ".png";
        const std::string group = categoryName(catalog.seriesCategories, s.categoryId);
        for (const DemoSeason& season : s.seasons) {
            for (const DemoEpisode& e : season.episodes) {
                out += "#EXTINF:-1" + attribute("tvg-logo", logo) + attribute("group-title", group) + "," +
                       s.name + " " + episodeCode(e.season, e.episode) + "\n" + base + "/series/" + e.id +
                       "." + e.extension + "\n";
            }
        }
    }
    return out;
}

// "/live/12.ts" splits into "live" and the file number 12. Pictures are taken first because their
// addresses have three parts, which the test for exactly two would turn away.
TestResponse DemoM3u::path(const RecordedRequest& request) const {
    const std::vector<std::string> parts = pathSegments(request.path);
    if (!parts.empty() && parts[0] == "images") return imageAnswer(catalog_, parts);
    const auto file = parts.size() == 2 ? numberedFile(parts[1]) : std::nullopt;
    if (!file) return TestResponse::text("", 404);
    // This number is a position in the recording, not a stream id, so it does not go through the
    // fault switch.
    if (parts[0] == "archive") return media_.archiveSegment(static_cast<int>(file->id));
    return faults_.guard(file->id, stream(parts[0], file->id, request));
}

TestResponse DemoM3u::stream(std::string_view kind, int64_t id, const RecordedRequest& request) const {
    if (kind == "live") {
        const DemoChannel* c = catalog_.channel(id);
        if (!c || c->separator) return TestResponse::text("", 404);
        // A catch-up address carries the programme's start; the loop stands in for it.
        const auto start = request.queryParam("utc");
        // The callback is asked again at each new pass, so a change of the fault switch reaches
        // connections that are already open.
        if (!start) return media_.liveLoop(c->language, [this, id] { return faults_.restarting(id); });
        // A start 5400 seconds ago gives 90 minutes; one in the future is raised to 1 minute, and
        // one from yesterday is cut to 180.
        const auto since = numberedFile(*start);
        if (!since || c->archiveDays == 0) return TestResponse::text("", 404);
        // The programme's length is not in the address: at most three hours from its start.
        return media_.catchUp(c->language, std::clamp<int64_t>((nowSec() - since->id) / 60, 1, 180));
    }
    // The id only has to exist in the catalog: all films share one file, and all episodes another.
    if (kind == "movie" && catalog_.film(id)) return media_.vod(DemoMedia::Vod::film, request);
    if (kind == "series" && catalog_.hasEpisode(std::to_string(id)))
        return media_.vod(DemoMedia::Vod::episode, request);
    return TestResponse::text("", 404);
}

} // namespace ondrel::demo
