#include "core/base/Clock.h"
#include "core/catalog/CatalogStore.h"
#include "core/db/Database.h"
#include "core/sources/sync/SectionRows.h"
#include "core/sources/sync/SourceSync.h"
#include "core/vod/SeriesTreeCodec.h"

namespace ondrel {

namespace {

std::vector<SeasonRef> seasonRefs(const M3USeries& series) {
    std::vector<SeasonRef> out;
    for (XtreamSeriesSeasonRaw& raw : series.seasons()) {
        SeasonRef season{.number = raw.number, .name = std::move(raw.name)};
        season.episodes.reserve(raw.episodes.size());
        for (XtreamSeriesEp& ep : raw.episodes)
            season.episodes.push_back(EpisodeRef{.id = std::move(ep.id),
                                                 .season = ep.season,
                                                 .episode = ep.episode,
                                                 .title = std::move(ep.title),
                                                 .plot = std::move(ep.plot),
                                                 .poster = std::move(ep.poster),
                                                 .durationSecs = ep.durationSecs,
                                                 .releaseDate = std::move(ep.releaseDate),
                                                 .streamUrl = std::move(ep.streamUrl)});
        out.push_back(std::move(season));
    }
    return out;
}

} // namespace

Delta SourceSync::syncM3uSeries(const Playlist& playlist, int64_t pid, const Cancel& cancel) {
    const int64_t fingerprint = versionedFp(m3uSource(playlist, cancel).fp);
    if (upToDate(store_.syncState(pid, "series"), fingerprint, store_.count("series", pid))) {
        ensureRep("series", pid);
        return Delta{.total = store_.count("series", pid)};
    }
    const std::shared_ptr<const M3UCatalog> catalog = m3uForSeries(playlist, cancel);

    std::vector<Series> rows;
    rows.reserve(catalog->series.size());
    for (const M3USeries& s : catalog->series)
        rows.push_back(s.series);

    Section<Series> section{
        .playlist = playlist,
        .playlistId = pid,
        .table = "series",
        .kind = "series",
        .fingerprint = fingerprint,
        .hashOf = [](const Series& s) { return seriesHash(s); },
        .idOf = [](const Series& s) -> const std::string& { return s.id; },
        .prepare = section_rows::prepare<Series>,
        .grpOfRow = [](const Series& s) -> const std::string& { return s.grp; },
        .checkCreds = true,
        // The seasons commit with the rows and the sync state: a failed seasons write leaves
        // the old state, so the next refresh writes them again instead of skipping.
        .alongside =
            [&](db::Connection& c) {
                const int64_t nowMs = clock_.wallSeconds() * 1000;
                for (const M3USeries& s : catalog->series)
                    c.run("INSERT OR REPLACE INTO series_info (seriesId, seasonsJson, fetchedAt) VALUES "
                          "(?,?,?)",
                          s.series.id, SeriesTreeCodec::encode(seasonRefs(s)), nowMs);
            },
    };
    return writeCatalog<Series>(store_.pool(), clock_, section, rows);
}

} // namespace ondrel
