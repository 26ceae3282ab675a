#include "core/vod/CatalogItem.h"

#include "core/db/Database.h"

namespace ondrel {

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
    if (kind == CatalogKind::vod && row.has("streamUrl")) item.streamUrl = row.optText("streamUrl");
    item.added = row.int64("added");
    item.adult = row.has("adult") && !row.isNull("adult") && row.int64("adult") != 0;
    return item;
}

} // namespace ondrel
