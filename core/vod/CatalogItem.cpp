/*
 * Builds catalog items either from separate values or from a database row, and answers whether one
 * is adult. The kind always comes from the caller and is not read from the row. Only fromRow can
 * set the stored adult flag, so an item made by plain depends on its category until someone sets
 * the flag.
 */
#include "core/vod/CatalogItem.h"

#include "core/db/Database.h"
#include "core/lists/index/LI.h"

#include <utility>

namespace ondrel {

CatalogItem CatalogItem::plain(std::string id, CatalogKind kind, int64_t playlistId, std::string name,
                               std::optional<std::string> category, std::optional<std::string> poster,
                               std::optional<std::string> rating, std::optional<std::string> year,
                               std::optional<std::string> plot, std::optional<std::string> genre,
                               std::optional<std::string> streamUrl, int64_t added) {
    // The strings arrive by value and are moved on, so a caller that passes temporaries pays for
    // no extra copy.
    return CatalogItem{.id = std::move(id),
                       .kind = kind,
                       .playlistId = playlistId,
                       .name = std::move(name),
                       .category = std::move(category),
                       .poster = std::move(poster),
                       .rating = std::move(rating),
                       .year = std::move(year),
                       .plot = std::move(plot),
                       .genre = std::move(genre),
                       .streamUrl = std::move(streamUrl),
                       .added = added,
                       .adult = false};
}

CatalogItem CatalogItem::fromRow(const db::Row& row, CatalogKind kind) {
    CatalogItem item;
    item.id = row.text("id");
    item.kind = kind;
    item.playlistId = row.int64("playlistId");
    item.name = row.text("name");
    item.category = row.optText("category");
    item.poster = row.optText("poster");
    item.rating = row.optText("rating");
    item.year = row.optText("year");
    item.plot = row.optText("plot");
    item.genre = row.optText("genre");
    // The column is looked for first, so a film row selected without it leaves the address absent.
    if (kind == CatalogKind::vod && row.has("streamUrl")) item.streamUrl = row.optText("streamUrl");
    item.added = row.int64("added");
    // The order matters: the value is read only once the column is known to exist and not to be
    // NULL. Any number but 0 counts as adult.
    item.adult = row.has("adult") && !row.isNull("adult") && row.int64("adult") != 0;
    return item;
}

bool CatalogItem::isAdult() const {
    // A set flag settles the answer without asking the list index.
    return adult || LI::adultGrp(category);
}

} // namespace ondrel
