#pragma once

#include <string>

namespace ondrel {

// A search restricted to the group the user was browsing.
struct SearchGroupScope {
    enum class Kind { live, films, series };

    Kind kind = Kind::live;
    std::string name;  // the live group key or the category name
    std::string title; // shown for the scope

    friend bool operator==(const SearchGroupScope&, const SearchGroupScope&) = default;
};

} // namespace ondrel
