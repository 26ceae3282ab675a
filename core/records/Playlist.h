#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
class Connection;
class Row;
} // namespace db

// One playlist: an M3U address or an Xtream account.
struct Playlist {
    std::optional<int64_t> id{};
    std::string name{};
    std::string type{}; // "M3U" or "XTREAM"
    std::string url{};
    std::optional<std::string> username{};
    std::optional<std::string> password{};
    bool enabled = true;
    bool fromPanel = false;
    int64_t createdAt = 0;

    static Playlist fromRow(const db::Row& row);
    // Inserts the row; an absent id lets the database choose, and id then holds it.
    void insert(db::Connection& connection);

    friend bool operator==(const Playlist&, const Playlist&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::Playlist> {
    size_t operator()(const ondrel::Playlist& p) const {
        return ondrel::detail::RecordHasher()
            .add(p.id)
            .add(p.name)
            .add(p.type)
            .add(p.url)
            .add(p.username)
            .add(p.password)
            .add(p.enabled)
            .add(p.fromPanel)
            .add(p.createdAt)
            .value();
    }
};
