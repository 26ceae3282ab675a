/*
 * Keeps headers in a plain list searched from the front; set overwrites a match in place, so a
 * name has at most one entry, with the position and spelling of its first arrival.
 */
#include "core/net/Http.h"
#include "core/text/Ascii.h"

#include <algorithm>

namespace ondrel::net {

namespace {} // namespace

void HttpHeaders::set(std::string name, std::string value) {
    for (auto& [key, existing] : headers_) {
        if (text::equalsIgnoringAsciiCase(key, name)) {
            existing = std::move(value);
            return;
        }
    }
    headers_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& [key, value] : headers_)
        if (text::equalsIgnoringAsciiCase(key, name)) return value;
    return std::nullopt;
}

} // namespace ondrel::net
