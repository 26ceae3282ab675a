#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::text {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal
// subpart, as Unicode recommends); nullopt when the text is valid already. Built for large
// texts that are nearly always valid: it scans sixteen bytes at a time before copying.
std::optional<std::string> repairUtf8(std::string_view text);

} // namespace ondrel::text
