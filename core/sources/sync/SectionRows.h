/*
 * Builds the section description through which the catalog writer handles films and series alike,
 * supplying the row callbacks as small templates and overloads.
 */
#pragma once

#include "core/catalog/RepSql.h"
#include "core/records/VodSeries.h"
#include "core/sources/sync/CatalogWriter.h"
#include "core/vod/VodCardKey.h"

#include <cstdint>
#include <string>

// What the film and series sections hand the catalog writer, shared by their M3U and Xtream
// forms.
namespace ondrel::section_rows {

// Keeps the id, which the writer reads again afterwards. The group is derived from the card key,
// so the key must be set first; the hash is the caller's and is not recomputed.
template <class R>
R prepare(R row, int64_t hash) {
    row.contentHash = hash;
    row.cardKey = VodCardKey::card(row.name, row.category, row.nameNorm).key;
    row.grp = RepSql::grpOf(row.cardKey, row.nameNorm);
    return row;
}

template <class R>
const std::string& idOf(const R& row) {
    return row.id;
}

// Meaningful once prepare has filled the group.
template <class R>
const std::string& grpOf(const R& row) {
    return row.grp;
}

inline int64_t hashOf(const Vod& v) {
    return CatalogWriter::vodHash(v);
}
inline int64_t hashOf(const Series& s) {
    return CatalogWriter::seriesHash(s);
}

// The table name serves as the sync state's kind too. Fields not set here, such as alongside, keep
// their defaults.
template <class R>
CatalogWriter::Section<R> section(const Playlist& playlist, int64_t playlistId, const std::string& table,
                                  int64_t fingerprint, bool checkCreds) {
    return CatalogWriter::Section<R>{.playlist = playlist,
                                     .playlistId = playlistId,
                                     .table = table,
                                     .kind = table,
                                     .fingerprint = fingerprint,
                                     .hashOf = [](const R& r) { return hashOf(r); },
                                     .idOf = idOf<R>,
                                     .prepare = prepare<R>,
                                     .grpOfRow = grpOf<R>,
                                     .checkCreds = checkCreds};
}

} // namespace ondrel::section_rows
