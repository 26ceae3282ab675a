#include "app/engine/VLCErrorWatch.h"

#include "core/text/Ascii.h"
#include "core/text/Regex.h"

#include <algorithm>
#include <string>

namespace ondrel {

std::optional<int> VLCErrorWatch::code(std::string_view message, std::string_view module) {
    // "http" and "access" in the module are exact; in the text any letter case counts (the
    // letters h, t and p case the same in every locale).
    const bool examined = module.find("http") != std::string_view::npos ||
                          module.find("access") != std::string_view::npos ||
                          text::containsIgnoringAsciiCase(message, "http");
    if (!examined) return std::nullopt;
    static const text::Regex pattern(R"(\b([45]\d\d)\b)");
    const auto match = pattern.firstMatch(message);
    if (!match) return std::nullopt;
    const std::string& digits = *match->groups[1];
    // \d also matches other scripts' digits, which do not read as a decimal number here.
    if (digits.size() != 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

void VLCErrorWatch::handleMessage(std::string_view message, int /*logLevel*/, std::string_view module) {
    const auto found = code(message, module);
    if (!found) return;
    std::lock_guard guard(lock_);
    http_ = found;
}

std::optional<int> VLCErrorWatch::lastHttpCode() const {
    std::lock_guard guard(lock_);
    return http_;
}

void VLCErrorWatch::resetHttpCode() {
    std::lock_guard guard(lock_);
    http_.reset();
}

} // namespace ondrel
