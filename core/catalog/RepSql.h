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

// What the choice reads of every row of the whole playlist (n = 0) or of n groups: row id,
// group, flag, added, number and visibility. Bound with the visibility list, the playlist id
// and the n groups.
std::string choiceSql(const std::string& table, size_t n, const std::string& visible);
// Brings the group column of the whole playlist in line with the card keys (bound with the
// playlist id).
std::string groupSql(const std::string& table);

std::set<std::string> affected(const std::vector<std::string>& stored,
                               const std::vector<std::string>& written);

// Recomputes inside the caller's write transaction: the whole playlist when no groups are
// named or more than 4000 are, else the named groups in batches of at most 500. Only rows
// whose flag changes are written.
void recompute(db::Connection& connection, const std::string& table, int64_t playlistId,
               const std::set<std::string>& groups);

} // namespace RepSql

} // namespace ondrel
