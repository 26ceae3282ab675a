#include "app/engine/VLCErrorWatch.h"

#include "core/text/Regex.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

bool containsIgnoringAsciiCase(std::string_view text, std::string_view word) {
    const auto at = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return at != text.end();
}

// libVLC's levels (debug 0, notice 2, warning 3, error 4) on the watch's scale.
int watchLevel(int vlcLevel) {
    switch (vlcLevel) {
    case LIBVLC_ERROR:
        return 0;
    case LIBVLC_WARNING:
        return 1;
    case LIBVLC_NOTICE:
        return 2;
    default:
        return 3;
    }
}

std::string formatted(const char* format, va_list arguments) {
    va_list sizing;
    va_copy(sizing, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

std::optional<int> VLCErrorWatch::code(std::string_view message, std::string_view module) {
    // "http" and "access" in the module are exact; in the text any letter case counts (the
    // letters h, t and p case the same in every locale).
    const bool examined = module.find("http") != std::string_view::npos ||
                          module.find("access") != std::string_view::npos ||
                          containsIgnoringAsciiCase(message, "http");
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

void VLCErrorWatch::logCallback(void* data, int vlcLevel, const vlc_log_t* context, const char* format,
                                va_list arguments) {
    auto* watch = static_cast<VLCErrorWatch*>(data);
    const int level = watchLevel(vlcLevel);
    if (level > watch->level.load()) return;
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    // Only reads the context handed to this call; no player command.
    libvlc_log_get_context(context, &module, &file, &line);
    watch->handleMessage(formatted(format, arguments), level, module ? module : "");
}

} // namespace ondrel
