#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Lenient field readers for panel-server JSON, where one field may be a number in one answer
// and a text in the next. None of them throws, whatever the value or the object holds.
namespace ondrel {

// "" when missing, "null" for null, a text as it is, "true"/"false", an integral number
// below 9.2e18 in magnitude as its decimal digits, any other number in its shortest
// round-trip form (4.5, 1e+20); arrays and objects as their JSON text.
std::string optString(const nlohmann::json& object, std::string_view key);

// A number (not a Boolean) cut toward zero, or a decimal integer or floating-point text
// (trimmed of spaces and tabs); the default otherwise. Values beyond the 64-bit range
// saturate to its ends; not-a-number and non-decimal forms give the default.
int64_t optLong(const nlohmann::json& object, std::string_view key, int64_t fallback);
// The same rules: integers are 64 bits wide.
int64_t optInt(const nlohmann::json& object, std::string_view key, int64_t fallback);

namespace JsonRead {

// The rules of the readers for single values, for parsers that walk arrays. Not named
// "json" so that code may alias nlohmann::json as json inside namespace ondrel.
// The text rule of optString for a value.
std::string text(const nlohmann::json& value);
// The integer rule of optLong for a value; absent where optLong gives its default.
std::optional<int64_t> integer(const nlohmann::json& value);
// The text rule of optLong: a decimal integer, else a decimal floating-point form cut
// toward zero (saturating), else absent. No trimming.
std::optional<int64_t> parseInteger(std::string_view text);
// A decimal integer with an optional sign and digits only, fitting 64 bits; else absent.
std::optional<int64_t> parseStrictInteger(std::string_view text);
// A double cut toward zero, saturating at the 64-bit ends; absent for not-a-number.
std::optional<int64_t> truncate(double value);
// A JSON Boolean, or the numbers 0 and 1 read as one; anything else is not a flag.
std::optional<bool> flag(const nlohmann::json& value);

} // namespace JsonRead

} // namespace ondrel
