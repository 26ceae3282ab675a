#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Row;
}

// A channel favourite list of a playlist; the default list has an empty name.
struct FavList {
    std::optional<int64_t> id{};
    int64_t playlistId = 0;
    std::string name{};
    bool isDefault = false;
    int64_t sortOrder = 0;

    static FavList fromRow(const db::Row& row);

    friend bool operator==(const FavList&, const FavList&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::FavList> {
    size_t operator()(const ondrel::FavList& f) const {
        return ondrel::detail::RecordHasher()
            .add(f.id)
            .add(f.playlistId)
            .add(f.name)
            .add(f.isDefault)
            .add(f.sortOrder)
            .value();
    }
};
