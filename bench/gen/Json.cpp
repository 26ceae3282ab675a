/*
 * Turns UTF-8 text into quoted JSON literals in one pass over the bytes. Characters outside ASCII
 * are copied byte by byte unless asciiOnly asks for escapes.
 */
#include "bench/gen/Json.h"

#include <cstdint>
#include <cstdio>

namespace ondrel::bench {

namespace {

void unit(std::string& out, uint32_t value) {
    // The escape takes six characters and a terminator, so value must not exceed 0xFFFF.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(value));
    out += hex;
}

// Decodes one UTF-8 sequence at i; the generators only write valid UTF-8.
uint32_t decode(std::string_view text, size_t& i) {
    // The lead byte tells how many bytes follow. i ends on the last byte of the sequence, so the
    // caller's ++i reaches the next character.
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    uint32_t value = extra == 3 ? byte & 0x07u : extra == 2 ? byte & 0x0Fu : extra == 1 ? byte & 0x1Fu : byte;
    for (int k = 0; k < extra && i + 1 < text.size(); ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
    return value;
}

} // namespace

std::string jsonString(std::string_view text, bool escapeSlashes, bool asciiOnly) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '/' && escapeSlashes) {
            out += "\\/";
        } else if (c < 0x20) {
            unit(out, c);
        } else if (c >= 0x80 && asciiOnly) {
            uint32_t value = decode(text, i);
            if (value >= 0x10000) {
                value -= 0x10000;
                unit(out, 0xD800 + (value >> 10));
                unit(out, 0xDC00 + (value & 0x3FF));
            } else {
                unit(out, value);
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

} // namespace ondrel::bench
