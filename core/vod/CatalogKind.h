#pragma once

#include <string>

namespace ondrel {

// Films or series; each has its list table and the kind text used in the mark tables.
enum class CatalogKind { vod, series };

// "vod" or "series": the list table of the kind, and also its mark kind text.
inline const char* tableName(CatalogKind kind) {
    return kind == CatalogKind::vod ? "vod" : "series";
}
inline const char* kindText(CatalogKind kind) {
    return tableName(kind);
}

} // namespace ondrel
