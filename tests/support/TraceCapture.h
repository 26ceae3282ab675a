#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::test {

// Catches the trace's lines, without their "KANIT <seconds>" head, while it lives.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines() const;
    size_t count(const std::string& line) const;
    size_t countPrefix(const std::string& prefix) const;
    bool hasPrefix(const std::string& prefix) const { return countPrefix(prefix) > 0; }
    // The last line that begins so; empty when none.
    std::string lastWithPrefix(const std::string& prefix) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace ondrel::test
