#pragma once

#include <stdexcept>
#include <string>

// The only table names that are ever written into statement text.
namespace ondrel::catalog_tables {

// "channel", "vod" or "series"; anything else is a programming error.
inline const std::string& sectionTable(const std::string& table) {
    static const std::string names[] = {"channel", "vod", "series"};
    for (const std::string& name : names)
        if (name == table) return name;
    throw std::invalid_argument("not a catalog section table");
}

} // namespace ondrel::catalog_tables
