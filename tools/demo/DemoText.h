#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel::demo {

// Small text forms the demo's answers need.
std::string xmlEscaped(std::string_view text);
std::string base64(std::string_view bytes);
// "Tue, 04 Jun 2024 00:00:00 GMT"
std::string httpDate(int64_t unixSec);
// "2024-06-04 13:05:00" in UTC, as Xtream servers write listing times.
std::string wallClock(int64_t unixSec);
// "20240604130500 +0000"
std::string xmltvTime(int64_t unixSec);

} // namespace ondrel::demo
