#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

namespace db {
class Connection;
}

// The representative of each card group: the visible row with the largest
// added * 1000000 - num, i.e. the newest copy, and among equals the lowest number.
namespace RepSql {

// The card group of a row: its card key, or "~" + normalized name without one.
inline constexpr const char* grpExpr = "CASE WHEN cardKey = '' THEN '~' || nameNorm ELSE cardKey END";
std::string grpOf(const std::string& cardKey, const std::string& nameNorm);

// Statements for "vod" or "series" with the visibility condition (one "?" for its bound list).
// Full: each bound with the playlist id, the last also with the list.
std::vector<std::string> fullSql(const std::string& table, const std::string& visible);
// Partial over n groups: bound with the playlist id and the n groups, the last also with the list.
std::vector<std::string> partialSql(const std::string& table, size_t n, const std::string& visible);

std::set<std::string> affected(const std::vector<std::string>& stored,
                               const std::vector<std::string>& written);

// Recomputes inside the caller's write transaction: the full form when no groups are named or
// more than 4000 are, else the partial form in batches of at most 500 groups.
void recompute(db::Connection& connection, const std::string& table, int64_t playlistId,
               const std::set<std::string>& groups);

} // namespace RepSql

} // namespace ondrel
