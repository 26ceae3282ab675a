#pragma once

#include "core/records/RecordHash.h"
#include "core/vod/CatalogKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// One film or series as the screens show it. Its id is the content key: the playlist id,
// ":vod:" or ":series:", then the id the playlist gives the title.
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

    // Every field but the adult flag, which starts unset.
    static CatalogItem plain(std::string id, CatalogKind kind, int64_t playlistId, std::string name,
                             std::optional<std::string> category, std::optional<std::string> poster,
                             std::optional<std::string> rating, std::optional<std::string> year,
                             std::optional<std::string> plot, std::optional<std::string> genre,
                             std::optional<std::string> streamUrl, int64_t added);

    // Maps a catalog row by column name; series items never carry a stream address, and a
    // missing or NULL adult column reads as not adult.
    static CatalogItem fromRow(const db::Row& row, CatalogKind kind);

    // The stored flag, or a category the list index marks as adult. Asked anew on every read:
    // the answer moves when the index is rebuilt.
    bool isAdult() const;

    friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::CatalogItem> {
    size_t operator()(const ondrel::CatalogItem& item) const {
        return ondrel::detail::RecordHasher()
            .add(item.id)
            .add(item.kind)
            .add(item.playlistId)
            .add(item.name)
            .add(item.category)
            .add(item.poster)
            .add(item.rating)
            .add(item.year)
            .add(item.plot)
            .add(item.genre)
            .add(item.streamUrl)
            .add(item.added)
            .add(item.adult)
            .value();
    }
};
