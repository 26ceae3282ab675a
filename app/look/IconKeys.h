#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ondrel {

// The program's icon names ("od_...") of the symbol names the screens use; any other key is
// its own name. Exact, case-sensitive.
struct IconKeys {
    struct Alias {
        std::string_view symbol;
        std::string_view name;
    };
    static std::string asset(std::string_view key);
    // Every symbol name with its icon name, in the table's order.
    static std::span<const Alias> aliases();
};

} // namespace ondrel
