#include "core/trace/Trace.h"

#include "core/base/Clock.h"
#include "core/base/Hex.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace ondrel::trace {
namespace {

// One lock for the whole program's trace, so lines of different threads never mix.
struct Logger {
    std::mutex mutex;
    std::function<void(std::string_view)> sink;
    const Clock* clock = nullptr;
};

Logger& logger() {
    static Logger instance;
    return instance;
}

// True for a byte that starts a character the line must not carry raw: C0 controls and DEL,
// and the lead bytes of C1 controls (U+0080..U+009F) and of U+2028/U+2029, which line-based
// readers also take as line breaks.
bool mayNeedEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0xC2 || c == 0xE2;
}

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    out += prefix;
    ondrel::appendHex(out, value, digits);
}

void appendEscaped(std::string& out, std::string_view message) {
    if (std::none_of(message.begin(), message.end(),
                     [](char c) { return mayNeedEscape(static_cast<unsigned char>(c)); })) {
        out += message;
        return;
    }
    out.reserve(out.size() + message.size() + 8);
    for (size_t i = 0; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        const auto next = [&](size_t k) {
            return i + k < message.size() ? static_cast<unsigned char>(message[i + k]) : 0u;
        };
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            appendHex(out, "\\x", c, 2);
        } else if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            appendHex(out, "\\u", next(1), 4);
            i += 1;
        } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            appendHex(out, "\\u", 0x2000u | (next(2) - 0x80u), 4);
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
}

// The text cut to at most maxBytes on a character boundary, marked when it was cut.
std::string cutTo(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::string out(text::utf8Prefix(text, maxBytes));
    out += kCutMark;
    return out;
}

} // namespace

std::string clipped(std::string_view text) {
    return cutTo(text, kMaxTextBytes);
}

void log(std::string_view message) {
    // Tracing must never fail the caller.
    try {
        Logger& l = logger();
        std::lock_guard lock(l.mutex);
        const Clock& clock = l.clock ? *l.clock : Clock::system();
        std::string line = "KANIT ";
        line += std::to_string(clock.wallSeconds());
        line += ' ';
        // Names and titles come from providers: escaped, they can never start a line of their own.
        if (message.size() > kMaxMessageBytes) {
            appendEscaped(line, cutTo(message, kMaxMessageBytes));
        } else {
            appendEscaped(line, message);
        }
        if (l.sink) {
            l.sink(line);
            return;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    } catch (...) {
        // A line that cannot be made or written is lost: the logger has nowhere else to say so,
        // and its callers rely on it never throwing.
    }
}

void setSink(std::function<void(std::string_view line)> sink) {
    Logger& l = logger();
    std::lock_guard lock(l.mutex);
    l.sink = std::move(sink);
}

void setClock(const Clock* clock) {
    Logger& l = logger();
    std::lock_guard lock(l.mutex);
    l.clock = clock;
}

} // namespace ondrel::trace
