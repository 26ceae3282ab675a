// The lenient field readers over any JSON value and the integer rules over raw text:
// none of them may throw, whatever the value.
#include "FuzzCheck.h"

#include "core/json/JsonFields.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto lenient = JsonRead::parseInteger(text);
    const auto strict = JsonRead::parseStrictInteger(text);
    // A strict integer is also a lenient one, with the same value.
    if (strict) FUZZ_CHECK(lenient && *lenient == *strict);

    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return 0;
    (void)JsonRead::text(value);
    (void)JsonRead::integer(value);
    if (value.is_number_float()) (void)JsonRead::truncate(value.get<double>());

    // The value under a key, and every member of an object.
    const nlohmann::json wrapped = {{"k", value}};
    (void)optString(wrapped, "k");
    (void)optLong(wrapped, "k", 7);
    (void)optInt(wrapped, "k", 7);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            (void)optString(value, key);
            (void)optLong(value, key, 0);
            (void)optInt(value, key, 0);
        }
    }
    // Readers given something other than an object.
    (void)optString(value, "k");
    (void)optLong(value, "k", 0);
    return 0;
}
