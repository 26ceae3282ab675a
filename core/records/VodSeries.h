/*
 * Defines the film and series records, value types that know how to load themselves from a row,
 * store themselves through a connection, compare and hash. Equality is defaulted and so covers all
 * fields, and the std::hash specializations feed the same fields to RecordHasher, which keeps
 * equal records on equal hashes and lets both types serve as keys in unordered containers. Neither
 * record holds a reference to the database, so it can outlive the row it was read from.
 */
#pragma once

#include "core/records/RecordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

namespace db {
// Forward declarations are enough, since the records only take these by reference; users of this
// header do not pull in the database header.
class Connection;
class Row;
} // namespace db

// One film of a playlist.
struct Vod {
    std::string id{};
    int64_t playlistId = 0;
    int64_t num = 0;
    std::string name{};
    std::string nameNorm{};
    // An absent value and an empty text are different: std::nullopt does not compare equal to "",
    // so a change from one to the other makes two records unequal.
    std::optional<std::string> category{};
    std::optional<std::string> poster{};
    std::string streamUrl{};
    std::optional<std::string> rating{};
    std::optional<std::string> year{};
    std::optional<std::string> plot{};
    std::optional<std::string> genre{};
    int64_t added = 0; // provider time, Unix seconds
    int64_t catOrder = 0;
    // Carried as stored and not recomputed when another field changes, so code that edits a record
    // has to keep it in step itself.
    int64_t contentHash = 0;
    std::string cardKey{};
    std::string grp{}; // card group
    bool rep = false;
    bool adult = false;

    // A NULL adult reads as false.
    static Vod fromRow(const db::Row& row);
    // Writes the record as it stands and leaves it unchanged; nothing is derived or checked on the
    // way.
    void insert(db::Connection& connection) const;

    // Compares whole records, not identities: two films with the same id and playlistId but
    // different posters are unequal.
    friend bool operator==(const Vod&, const Vod&) = default;
};

// One series of a playlist: the fields of a film without a stream address.
struct Series {
    std::string id{};
    int64_t playlistId = 0;
    int64_t num = 0;
    std::string name{};
    std::string nameNorm{};
    std::optional<std::string> category{};
    std::optional<std::string> poster{};
    std::optional<std::string> rating{};
    std::optional<std::string> year{};
    std::optional<std::string> plot{};
    std::optional<std::string> genre{};
    int64_t added = 0;
    int64_t catOrder = 0;
    int64_t contentHash = 0;
    std::string cardKey{};
    std::string grp{};
    bool rep = false;
    bool adult = false;

    // As for a film, a NULL adult reads as false.
    static Series fromRow(const db::Row& row);
    void insert(db::Connection& connection) const;

    friend bool operator==(const Series&, const Series&) = default;
};

} // namespace ondrel

// The specialization must be visible before a container first uses std::hash<Vod>, which is why it
// sits beside the struct.
template <>
struct std::hash<ondrel::Vod> {
    size_t operator()(const ondrel::Vod& v) const {
        // A field left out here would only cause more collisions, but a field hashed and not
        // compared would break the rule that equal records hash equally.
        return ondrel::detail::RecordHasher()
            .add(v.id)
            .add(v.playlistId)
            .add(v.num)
            .add(v.name)
            .add(v.nameNorm)
            .add(v.category)
            .add(v.poster)
            .add(v.streamUrl)
            .add(v.rating)
            .add(v.year)
            .add(v.plot)
            .add(v.genre)
            .add(v.added)
            .add(v.catOrder)
            .add(v.contentHash)
            .add(v.cardKey)
            .add(v.grp)
            .add(v.rep)
            .add(v.adult)
            .value();
    }
};

// Lists the 18 fields of Series by hand; a field added to the struct does not get in here by
// itself.
template <>
struct std::hash<ondrel::Series> {
    size_t operator()(const ondrel::Series& s) const {
        return ondrel::detail::RecordHasher()
            .add(s.id)
            .add(s.playlistId)
            .add(s.num)
            .add(s.name)
            .add(s.nameNorm)
            .add(s.category)
            .add(s.poster)
            .add(s.rating)
            .add(s.year)
            .add(s.plot)
            .add(s.genre)
            .add(s.added)
            .add(s.catOrder)
            .add(s.contentHash)
            .add(s.cardKey)
            .add(s.grp)
            .add(s.rep)
            .add(s.adult)
            .value();
    }
};
