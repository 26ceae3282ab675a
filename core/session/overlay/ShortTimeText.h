#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ondrel {

// A short clock time of Unix milliseconds in a language and the program's zone, its ICU
// formatter made once and kept until the language or the zone changes: making one costs more
// than a tick may.
class ShortTimeText {
public:
    ShortTimeText();
    ~ShortTimeText();
    ShortTimeText(const ShortTimeText&) = delete;
    ShortTimeText& operator=(const ShortTimeText&) = delete;

    std::string operator()(int64_t ms, const std::string& language);

private:
    struct Format;
    std::unique_ptr<Format> format_;
};

} // namespace ondrel
