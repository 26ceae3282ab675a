#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Lets a repeated trace line through only when it changed.
class LogOnChange {
public:
    bool changed(std::string_view text);
    void reset() { last_.reset(); }

private:
    std::optional<std::string> last_;
};

} // namespace ondrel
