#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel {

// An instant written in a fixed-offset zone with a date pattern of the POSIX English locale:
// "yyyy", "MM", "dd", "HH", "mm" and "ss" are replaced, every other character stays. An offset
// beyond ±18 hours names no zone; the system's current zone is used instead.
std::string formatLocalTime(std::string_view pattern, int64_t wallMs, int64_t zoneOffsetMs);

} // namespace ondrel
