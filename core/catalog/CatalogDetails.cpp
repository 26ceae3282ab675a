/*
 * Stores the detail data of films and series, one table for each, with a row read and replaced as
 * a whole. The reads return nothing for an unknown id and let a database error reach the caller,
 * while the writes are noexcept and swallow a failure. fetchedAt passes through unjudged in both
 * directions, so the caller decides when a row is stale. A series row also holds its season tree,
 * which goes through SeriesTreeCodec on its way in and out.
 */
#include "core/catalog/CatalogStore.h"
#include "core/vod/SeriesTreeCodec.h"

namespace ondrel {

std::optional<VodInfoRow> CatalogStore::vodInfoRow(const std::string& vodId) {
    return pool_->read([&](db::Connection& c) {
        std::optional<VodInfoRow> found;
        c.query(
            "SELECT * FROM vod_info WHERE vodId = ?",
            [&](const db::Row& row) {
                // The callback has no way to end the query, so the first row is kept and later
                // ones are passed over.
                if (found) return;
                found = VodInfoRow{.vodId = row.text("vodId"),
                                   .backdrop = row.optText("backdrop"),
                                   .plot = row.optText("plot"),
                                   .genre = row.optText("genre"),
                                   .year = row.optText("year"),
                                   .rating = row.optText("rating"),
                                   .cast = row.optText("cast"),
                                   .director = row.optText("director"),
                                   .duration = row.optText("duration"),
                                   .fetchedAt = row.int64("fetchedAt")};
            },
            vodId);
        return found;
    });
}

void CatalogStore::putVodInfo(const VodInfoRow& r) noexcept {
    try {
        pool_->write([&](db::Connection& c) {
            // This replaces the whole row, with no merging: a field that is empty in r also
            // displaces what was stored before. The values are bound by position and must follow
            // the column list. CAST is an SQL keyword, hence the quotes around that column.
            c.run("INSERT OR REPLACE INTO vod_info (vodId, backdrop, plot, genre, year, rating, \"cast\", "
                  "director, "
                  "duration, fetchedAt) VALUES (?,?,?,?,?,?,?,?,?,?)",
                  r.vodId, r.backdrop, r.plot, r.genre, r.year, r.rating, r.cast, r.director, r.duration,
                  r.fetchedAt);
        });
    } catch (...) {
        // The old row stays and the detail page fetches again while it is stale; detail
        // handling writes no trace, so there is nothing more to do here.
    }
}

std::optional<CatalogStore::SeriesDetailRow> CatalogStore::seriesDetailRow(const std::string& seriesId) {
    return pool_->read([&](db::Connection& c) {
        std::optional<SeriesDetailRow> found;
        c.query(
            "SELECT * FROM series_info WHERE seriesId = ?",
            [&](const db::Row& row) {
                if (found) return;
                // When decode yields no tree the season list is just empty, so the other fields
                // still reach the caller.
                SeriesDetail detail{.seriesId = row.text("seriesId"),
                                    .backdrop = row.optText("backdrop"),
                                    .plot = row.optText("plot"),
                                    .genre = row.optText("genre"),
                                    .year = row.optText("year"),
                                    .rating = row.optText("rating"),
                                    .cast = row.optText("cast"),
                                    .director = row.optText("director"),
                                    .seasons = SeriesTreeCodec::decode(row.optText("seasonsJson"))
                                                   .value_or(std::vector<SeasonRef>{})};
                found = SeriesDetailRow{std::move(detail), row.int64("fetchedAt")};
            },
            seriesId);
        return found;
    });
}

void CatalogStore::putSeriesDetail(const SeriesDetail& d, int64_t fetchedAt) noexcept {
    try {
        // Encoding runs before the write, so the writer is not held meanwhile, and inside the try,
        // since an exception leaving this noexcept function would end the program.
        std::optional<std::string> seasons = SeriesTreeCodec::encode(d.seasons);
        pool_->write([&](db::Connection& c) {
            c.run("INSERT OR REPLACE INTO series_info (seriesId, backdrop, plot, genre, year, rating, "
                  "\"cast\", "
                  "director, seasonsJson, fetchedAt) VALUES (?,?,?,?,?,?,?,?,?,?)",
                  d.seriesId, d.backdrop, d.plot, d.genre, d.year, d.rating, d.cast, d.director, seasons,
                  fetchedAt);
        });
    } catch (...) {
        // As for films: the old row stays and a stale page fetches again, with no trace.
    }
}

} // namespace ondrel
