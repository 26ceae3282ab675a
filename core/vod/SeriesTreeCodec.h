#pragma once

#include "core/vod/SeriesDetail.h"

#include <optional>
#include <string>
#include <vector>

namespace ondrel::SeriesTreeCodec {

// The compact JSON of the seasons column; absent when it cannot be written.
std::optional<std::string> encode(const std::vector<SeasonRef>& seasons);
// Absent for an absent text or one that is not a whole valid document.
std::optional<std::vector<SeasonRef>> decode(const std::optional<std::string>& text);

} // namespace ondrel::SeriesTreeCodec
