#pragma once

#include <optional>
#include <string_view>

namespace ondrel {

// Films or series; each has its list and detail tables and the kind text used in the mark tables.
enum class CatalogKind { vod, series };

// "vod" or "series": the kind text the mark tables store and filter by.
constexpr const char* rawValue(CatalogKind kind) {
    return kind == CatalogKind::vod ? "vod" : "series";
}
// Exactly "vod" or "series", case included; any other text is no kind.
constexpr std::optional<CatalogKind> catalogKindFromRaw(std::string_view text) {
    if (text == "vod") return CatalogKind::vod;
    if (text == "series") return CatalogKind::series;
    return std::nullopt;
}
// The table of the kind's titles, always its kind text.
constexpr const char* table(CatalogKind kind) {
    return rawValue(kind);
}
// The table of the kind's stored details.
constexpr const char* infoTable(CatalogKind kind) {
    return kind == CatalogKind::vod ? "vod_info" : "series_info";
}

} // namespace ondrel
