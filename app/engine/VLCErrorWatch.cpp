#include "app/engine/VLCErrorWatch.h"

#include "core/text/Ascii.h"

#include <algorithm>

namespace ondrel {

namespace {

// Characters a sentence puts around a word; what remains of a word is what it says.
constexpr std::string_view kEnclosing = "\"'()[]{}<>,;:!?.";

bool isStatus(std::string_view word) {
    return word.size() == 3 && (word[0] == '4' || word[0] == '5') &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<int> VLCErrorWatch::code(std::string_view message, std::string_view module) {
    // "http" and "access" in the module are exact; in the text any letter case counts (the
    // letters h, t and p case the same in every locale).
    const bool examined = module.find("http") != std::string_view::npos ||
                          module.find("access") != std::string_view::npos ||
                          text::containsIgnoringAsciiCase(message, "http");
    if (!examined) return std::nullopt;
    // The status is a word of its own, as in "HTTP 404 error" or "HTTP/1.1 404 Not Found". The
    // library also names the address it failed on, and digits inside an address (a path, a file
    // name, a host with its port) are no answer of the server.
    std::string_view previous;
    size_t at = 0;
    while (at < message.size()) {
        const size_t start = message.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(message.find_first_of(" \t\r\n", start), message.size());
        const std::string_view word = text::trimAscii(message.substr(start, end - start), kEnclosing);
        if (isStatus(word) && !text::equalsIgnoringAsciiCase(previous, "port"))
            return (word[0] - '0') * 100 + (word[1] - '0') * 10 + (word[2] - '0');
        previous = word;
        at = end;
    }
    return std::nullopt;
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
