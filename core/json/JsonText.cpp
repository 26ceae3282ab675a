#include "core/json/JsonText.h"

#include "core/text/Utf.h"
#include "core/text/Utf8Repair.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace ondrel::JsonText {

namespace {

// The object's text with every number too large for a double written as null. A panel that
// sends one absurd value must not cost the whole answer: the field then reads as absent.
std::string withOverflowsAsNull(const char* begin, const char* end) {
    std::string out;
    out.reserve(static_cast<size_t>(end - begin));
    bool inString = false;
    for (const char* p = begin; p < end;) {
        const char c = *p;
        if (inString) {
            out += c;
            if (c == '\\' && p + 1 < end)
                out += *++p;
            else if (c == '"')
                inString = false;
            ++p;
        } else if (c == '"') {
            inString = true;
            out += c;
            ++p;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const char* q = p;
            while (q < end && (*q == '-' || *q == '+' || *q == '.' || *q == 'e' || *q == 'E' ||
                               (*q >= '0' && *q <= '9')))
                ++q;
            const std::string token(p, q);
            if (std::isfinite(std::strtod(token.c_str(), nullptr)))
                out += token;
            else
                out += "null";
            p = q;
        } else {
            out += c;
            ++p;
        }
    }
    return out;
}

} // namespace

nlohmann::json parse(std::string_view text) {
    // Each repair is tried once, only when the plain parse failed for its reason.
    std::optional<std::string> copy;
    bool utf8Repaired = false;
    bool numbersRepaired = false;
    for (;;) {
        const std::string_view current = copy ? std::string_view(*copy) : text;
        try {
            return nlohmann::json::parse(current.begin(), current.end());
        } catch (const nlohmann::json::out_of_range& error) {
            // Its text quotes the number: no server's bytes go further.
            if (numbersRepaired)
                throw nlohmann::json::out_of_range::create(error.id, "number out of range", nullptr);
            numbersRepaired = true;
            copy = withOverflowsAsNull(current.data(), current.data() + current.size());
        } catch (const nlohmann::json::parse_error& error) {
            std::optional<std::string> repaired = utf8Repaired ? std::nullopt : text::repairUtf8(current);
            utf8Repaired = true;
            // Its text quotes the bytes last read; no server's bytes go further.
            if (!repaired)
                throw nlohmann::json::parse_error::create(error.id, error.byte, "invalid JSON text", nullptr);
            copy = std::move(repaired);
        }
    }
}

} // namespace ondrel::JsonText
