/*
 * Collects trace lines by registering a callback as the trace's sink, which strips each line's
 * head and stores the rest. The callback and the queries take the same mutex, so lines may arrive
 * on another thread while a test asks.
 */
#include "tests/support/TraceCapture.h"

#include "core/trace/Trace.h"

#include <algorithm>
#include <string_view>

namespace ondrel::test {

TraceCapture::TraceCapture() {
    trace::setSink([this](std::string_view line) {
        // "KANIT <seconds> <message>"
        const size_t first = line.find(' ');
        // In "KANIT 1.234 ready" the spaces are at 5 and 11, so "ready" is kept; a line with fewer
        // than two spaces is kept whole.
        const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        std::lock_guard guard(mutex_);
        lines_.emplace_back(second == std::string_view::npos ? line : line.substr(second + 1));
    });
}

TraceCapture::~TraceCapture() {
    // The sink captured this, so it must be replaced before the object goes.
    trace::setSink(nullptr);
}

std::vector<std::string> TraceCapture::lines() const {
    std::lock_guard guard(mutex_);
    return lines_;
}

size_t TraceCapture::count(const std::string& line) const {
    std::lock_guard guard(mutex_);
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

size_t TraceCapture::countPrefix(const std::string& prefix) const {
    std::lock_guard guard(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const std::string& l) { return l.starts_with(prefix); }));
}

std::string TraceCapture::lastWithPrefix(const std::string& prefix) const {
    std::lock_guard guard(mutex_);
    const auto found = std::find_if(lines_.rbegin(), lines_.rend(),
                                    [&](const std::string& l) { return l.starts_with(prefix); });
    return found == lines_.rend() ? std::string() : *found;
}

} // namespace ondrel::test
