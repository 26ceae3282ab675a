#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// JSON texts from outside servers, read so that one bad value costs only itself.
namespace ondrel::JsonText {

// Parses the text. Ill-formed UTF-8 inside a string reads as U+FFFD (one per maximal
// ill-formed subpart) and a number too large for a double as null, so one odd name or
// value does not lose the rest. Any other fault throws nlohmann's parse_error, whose text
// names the fault and its byte but quotes none of the input: errors end up in logs.
nlohmann::json parse(std::string_view text);

} // namespace ondrel::JsonText
