#pragma once

#include <string>
#include <string_view>

namespace ondrel {

// The program's icon names ("od_...") of the symbol names the screens use; any other key is
// its own name. Exact, case-sensitive.
struct IconKeys {
    static std::string asset(std::string_view key);
};

} // namespace ondrel
