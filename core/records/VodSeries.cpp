/*
 * Maps films and series between their database rows and the Vod and Series records. Reading goes
 * through fromRow, which takes columns by name, and writing goes through insert, which binds
 * values by position to one SQL statement. The two record types are handled by separate but
 * parallel code, the series one lacking streamUrl. A new field therefore has to be added to the
 * struct, to fromRow, to the three lists inside insert and to the hash in the header.
 */
#include "core/records/VodSeries.h"

#include "core/db/Database.h"

namespace ondrel {

// Columns are looked up by name, so their order in the query is free, but the query has to supply
// the names used here.
Vod Vod::fromRow(const db::Row& row) {
    // Designated initializers must follow the declaration order of the struct, so moving a field
    // in the header means moving it here too.
    return Vod{.id = row.text("id"),
               .playlistId = row.int64("playlistId"),
               .num = row.int64("num"),
               .name = row.text("name"),
               .nameNorm = row.text("nameNorm"),
               .category = row.optText("category"),
               .poster = row.optText("poster"),
               .streamUrl = row.text("streamUrl"),
               .rating = row.optText("rating"),
               .year = row.optText("year"),
               .plot = row.optText("plot"),
               .genre = row.optText("genre"),
               .added = row.int64("added"),
               .catOrder = row.int64("catOrder"),
               .contentHash = row.int64("contentHash"),
               .cardKey = row.text("cardKey"),
               .grp = row.text("grp"),
               .rep = row.int64("rep") != 0,
               .adult = row.optInt64("adult").value_or(0) != 0};
}

// The column list, the 19 placeholders and the 19 arguments must agree in number and order.
// Swapping two neighbours of the same type, such as name and nameNorm, would compile and store
// them in each other's column.
void Vod::insert(db::Connection& connection) const {
    // A plain INSERT neither updates nor replaces, so a row that collides with a unique key of the
    // table is an error for SQLite and not an overwrite.
    connection.run(
        "INSERT INTO vod (id, playlistId, num, name, nameNorm, category, poster, streamUrl, rating, year, "
        "plot, genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, playlistId, num, name, nameNorm, category, poster, streamUrl, rating, year, plot, genre, added,
        catOrder, contentHash, cardKey, grp, rep, adult);
}

// Flags come back as integers: 0 is false and any other number is true. Only adult may be NULL,
// which counts as 0.
Series Series::fromRow(const db::Row& row) {
    return Series{.id = row.text("id"),
                  .playlistId = row.int64("playlistId"),
                  .num = row.int64("num"),
                  .name = row.text("name"),
                  .nameNorm = row.text("nameNorm"),
                  .category = row.optText("category"),
                  .poster = row.optText("poster"),
                  .rating = row.optText("rating"),
                  .year = row.optText("year"),
                  .plot = row.optText("plot"),
                  .genre = row.optText("genre"),
                  .added = row.int64("added"),
                  .catOrder = row.int64("catOrder"),
                  .contentHash = row.int64("contentHash"),
                  .cardKey = row.text("cardKey"),
                  .grp = row.text("grp"),
                  .rep = row.int64("rep") != 0,
                  .adult = row.optInt64("adult").value_or(0) != 0};
}

// Has 18 columns, one fewer than a film. When copying a change over from Vod::insert, leave
// streamUrl out of all three lists.
void Series::insert(db::Connection& connection) const {
    connection.run(
        "INSERT INTO series (id, playlistId, num, name, nameNorm, category, poster, rating, year, plot, "
        "genre, added, catOrder, contentHash, cardKey, grp, rep, adult) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, playlistId, num, name, nameNorm, category, poster, rating, year, plot, genre, added, catOrder,
        contentHash, cardKey, grp, rep, adult);
}

} // namespace ondrel
