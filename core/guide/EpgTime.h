#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Time texts of guide data to Unix seconds. Pure functions; none reads a clock.
namespace EpgTime {

// A time zone as the parser needs it: its offset from UTC (seconds east) in force at a
// Unix second.
using ZoneOffset = std::function<int32_t(int64_t unixSec)>;

// The process's current time zone.
ZoneOffset currentZone();
// A named zone ("Europe/Berlin"); an unknown name gives UTC.
ZoneOffset zoneNamed(const std::string& id);

// XMLTV time ("20240301123000 +0100"); 0 means invalid. The zone is consulted only when
// the text carries no offset; without one such a text is taken as UTC.
int64_t parseXmltv(std::optional<std::string_view> text, const ZoneOffset* offsetless = nullptr);

// Offset part after the digits: seconds east of UTC; absent when invalid.
std::optional<int32_t> parseOffset(std::string_view text);

// "2024-03-01 12:30:00" (or with "T") read as if it were UTC; absent when invalid.
std::optional<int64_t> parseNaiveWall(std::optional<std::string_view> text);

// The server's wall-clock offset from UTC, a multiple of 900 seconds; absent when the
// two times do not describe the same instant or the offset is beyond 14 hours.
std::optional<int32_t> serverOffsetSec(std::optional<std::string_view> wall, std::optional<int64_t> epochSec);

// Days since 1970-01-01 in the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

} // namespace EpgTime

} // namespace ondrel
