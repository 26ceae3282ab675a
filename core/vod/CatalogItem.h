#pragma once

#include "core/vod/CatalogKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// One film or series as the screens show it.
struct CatalogItem {
    std::string id{};
    CatalogKind kind = CatalogKind::vod;
    int64_t playlistId = 0;
    std::string name{};
    std::optional<std::string> category{};
    std::optional<std::string> poster{};
    std::optional<std::string> rating{};
    std::optional<std::string> year{};
    std::optional<std::string> plot{};
    std::optional<std::string> genre{};
    std::optional<std::string> streamUrl{};
    int64_t added = 0;
    bool adult = false;

    // Maps a catalog row by column name; series items never carry a stream address, and a
    // missing or NULL adult column reads as not adult.
    static CatalogItem fromRow(const db::Row& row, CatalogKind kind);

    friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

} // namespace ondrel
