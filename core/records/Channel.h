/*
 * Defines the live channel record, with its reading from and writing to the database, its equality
 * and its hash. Equality covers all fields by default, whereas the hash lists them by hand, so a
 * new field reaches the first by itself and the second only when added there.
 */
#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
// Declared here rather than included, so that users of the record do not pull in the database
// header.
class Connection;
class Row;
} // namespace db

// One live channel of a playlist.
struct Channel {
    std::string id{};
    int64_t playlistId = 0;
    int64_t num = 0;
    std::string name{};
    std::optional<std::string> grp{};
    std::optional<std::string> logo{};
    std::string streamUrl{};
    std::optional<std::string> epgChannelId{};
    std::optional<std::string> archiveSid{};
    bool isSeparator = false;
    int64_t catOrder = 0;
    int64_t contentHash = 0;
    int64_t archiveDays = -1; // -1: no depth known, 0: no catch-up
    std::optional<std::string> archiveSource{};
    bool adult = false;

    // A NULL archiveDays reads as -1 and a NULL adult as false.
    static Channel fromRow(const db::Row& row);
    void insert(db::Connection& connection) const;

    friend bool operator==(const Channel&, const Channel&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::Channel> {
    // Equal channels must hash equally, so nothing that equality ignores may be folded in. The
    // order of the calls changes the result.
    size_t operator()(const ondrel::Channel& c) const {
        return ondrel::detail::RecordHasher()
            .add(c.id)
            .add(c.playlistId)
            .add(c.num)
            .add(c.name)
            .add(c.grp)
            .add(c.logo)
            .add(c.streamUrl)
            .add(c.epgChannelId)
            .add(c.archiveSid)
            .add(c.isSeparator)
            .add(c.catOrder)
            .add(c.contentHash)
            .add(c.archiveDays)
            .add(c.archiveSource)
            .add(c.adult)
            .value();
    }
};
