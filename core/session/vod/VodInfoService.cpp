/*
 * Answers requests for film and series details from the catalog store first and from the Xtream
 * server second. vod() and series() follow the same path: read the stored row, return it if it is
 * fresh and no fetch is forced, build a request from the playlist's login and the title's source
 * id, fetch, map the answer, store it and return it. When no request can be built or the server
 * gives no answer, the row read at the start is returned. The cached and stale queries use the
 * same reads and never contact the server.
 */
#include "core/session/vod/VodInfoService.h"

#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/sources/xtream/XtreamClient.h"

namespace ondrel {

namespace {

// A read that throws becomes no row, so the callers treat it like a series that was never stored.
// The whole row is returned because they need fetchedAt as well as the detail.
std::optional<CatalogStore::SeriesDetailRow> storedSeries(CatalogStore& store, const std::string& key) {
    try {
        return store.seriesDetailRow(key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The texts a film's and a series' details share, as the server gave them.
template <class Answer, class Detail>
void copyTexts(const Answer& answer, Detail& detail) {
    // Only the members both kinds share are set here; the caller fills in the id, a film's
    // duration and a series' seasons.
    detail.backdrop = answer.backdrop;
    detail.plot = answer.plot;
    detail.genre = answer.genre;
    detail.year = answer.year;
    detail.rating = answer.rating;
    detail.cast = answer.cast;
    detail.director = answer.director;
}

// Each episode keeps the season number the server gave it, even if that differs from the number of
// the season that lists it.
SeasonRef seasonOf(const XtreamClient::SeriesSeasonRaw& raw) {
    SeasonRef season{.number = raw.number, .name = raw.name};
    season.episodes.reserve(raw.episodes.size());
    for (const XtreamClient::SeriesEp& e : raw.episodes)
        season.episodes.push_back(EpisodeRef{.id = e.id,
                                             .season = e.season,
                                             .episode = e.episode,
                                             .title = e.title,
                                             .plot = e.plot,
                                             .poster = e.poster,
                                             .durationSecs = e.durationSecs,
                                             .releaseDate = e.releaseDate,
                                             .streamUrl = e.streamUrl});
    return season;
}

} // namespace

VodInfoService::VodInfoService(CatalogStore& store, XtreamClient& xtream)
    : VodInfoService(store, xtream, Clock::system()) {}

// All three services are held by reference and must outlive this object.
VodInfoService::VodInfoService(CatalogStore& store, XtreamClient& xtream, const Clock& clock)
    : store_(store)
    , xtream_(xtream)
    , clock_(clock) {}

// Searches backwards so that trailing colons are skipped. For '12:vod:' the colon at 6 has nothing
// after it, so end becomes 6; the next round finds the colon at 2 and returns 'vod'.
std::optional<std::string> VodInfoService::sourceId(std::string_view contentKey) {
    size_t end = contentKey.size();
    while (end > 0) {
        // The loop condition keeps end - 1 from wrapping below zero, and starting one before end
        // keeps the same colon from being found twice.
        const size_t colon = contentKey.rfind(':', end - 1);
        const size_t start = colon == std::string_view::npos ? 0 : colon + 1;
        if (start < end) return std::string(contentKey.substr(start, end - start));
        if (colon == std::string_view::npos) break;
        end = colon;
    }
    return std::nullopt;
}

std::optional<XtreamServer> VodInfoService::server(int64_t playlistId) const {
    std::optional<Playlist> playlist;
    try {
        playlist = store_.playlist(playlistId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!playlist || playlist->type != "XTREAM") return std::nullopt;
    // A missing user name or password is sent as an empty string; it does not cancel the request.
    return XtreamServer{.host = playlist->url,
                        .username = playlist->username.value_or(""),
                        .password = playlist->password.value_or("")};
}

// Joins the two things a server call needs, so vod() and series() have a single result to test.
struct VodInfoService::Request {
    XtreamServer server;
    std::string sourceId;
};

std::optional<VodInfoService::Request> VodInfoService::requestFor(const CatalogItem& title) const {
    std::optional<XtreamServer> login = server(title.playlistId);
    const std::optional<std::string> id = sourceId(title.id);
    if (!login || !id) return std::nullopt;
    // Encoded, so an id can add no parameter of its own to the request.
    return Request{std::move(*login), XtreamClient::enc(*id)};
}

std::optional<VodInfoRow> VodInfoService::cachedVod(const std::string& contentKey) const {
    try {
        return store_.vodInfoRow(contentKey);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool VodInfoService::vodStale(const std::string& contentKey) const {
    const std::optional<VodInfoRow> row = cachedVod(contentKey);
    // A row with fetchedAt 0 is stale, yet cachedVod() still returns it.
    return !row || row->fetchedAt < 1;
}

std::optional<SeriesDetail> VodInfoService::cachedSeries(const std::string& contentKey) const {
    std::optional<CatalogStore::SeriesDetailRow> row = storedSeries(store_, contentKey);
    if (!row) return std::nullopt;
    return std::move(row->detail);
}

bool VodInfoService::seriesStale(const std::string& contentKey) const {
    const std::optional<CatalogStore::SeriesDetailRow> row = storedSeries(store_, contentKey);
    // Looks at fetchedAt alone; the test for missing seasons is made in series().
    return !row || row->fetchedAt < 1;
}

std::optional<VodInfoRow> VodInfoService::vod(const CatalogItem& film, bool force) const {
    const std::optional<VodInfoRow> cached = cachedVod(film.id);
    if (cached && !force && cached->fetchedAt >= 1) return cached;
    const std::optional<Request> request = requestFor(film);
    if (!request) return cached;
    const std::optional<XtreamClient::VodInfo> info = xtream_.vodInfo(request->server, request->sourceId);
    if (!info) return cached;
    // The row is stored under the full catalog key, not the source id sent to the server, so that
    // cachedVod() finds it by film.id next time.
    VodInfoRow row{.vodId = film.id, .duration = info->duration, .fetchedAt = clock_.wallMs()};
    copyTexts(*info, row);
    // A failed write keeps the old row; the fresh answer is shown all the same.
    store_.putVodInfo(row);
    return row;
}

std::optional<SeriesDetail> VodInfoService::series(const CatalogItem& series, bool force) const {
    std::optional<CatalogStore::SeriesDetailRow> cached = storedSeries(store_, series.id);
    // A fresh detail without seasons is not used: the seasons may have been missing at the time.
    if (cached && !force && cached->fetchedAt >= 1 && !cached->detail.seasons.empty()) return cached->detail;
    std::optional<SeriesDetail> fallback;
    // The freshness test was the last use of the row, so its detail can be moved. A detail without
    // seasons still serves as the fallback.
    if (cached) fallback = std::move(cached->detail);
    const std::optional<Request> request = requestFor(series);
    if (!request) return fallback;
    const std::optional<XtreamClient::SeriesInfoRaw> info =
        xtream_.seriesInfo(request->server, request->sourceId);
    if (!info) return fallback;
    // Built from the answer alone: no text or season of the stored detail is carried over.
    SeriesDetail detail{.seriesId = series.id};
    copyTexts(*info, detail);
    detail.seasons.reserve(info->seasons.size());
    for (const XtreamClient::SeriesSeasonRaw& raw : info->seasons)
        detail.seasons.push_back(seasonOf(raw));
    store_.putSeriesDetail(detail, clock_.wallMs());
    return detail;
}

} // namespace ondrel
