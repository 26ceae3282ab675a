#include "net/Http.h"

#include <algorithm>

namespace ondrel::net {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

void HttpHeaders::set(std::string name, std::string value) {
    for (auto& [key, existing] : headers_) {
        if (equalsIgnoreCase(key, name)) {
            existing = std::move(value);
            return;
        }
    }
    headers_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& [key, value] : headers_)
        if (equalsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

} // namespace ondrel::net
