#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// One row of the category column of the films or series tab.
struct VodRow {
    // In this order; a category row carries its name as the catalog stores it.
    enum class Kind { group, fav, recent, alle, adultRow };

    Kind kind = Kind::alle;
    std::string name{}; // the category, for a category row only
    std::string label{};
    int64_t count = 0;

    static VodRow group(std::string name, int64_t count);
    static VodRow fixed(Kind kind, std::string label, int64_t count);

    // "fav", "recent", "alle", "adult", or "g:" and the category name; also the selection key.
    std::string id() const;
    // The key of the user's order: the fixed kinds as in `id`, a category by its plain name.
    std::string orderKey() const;
    bool isFixed() const { return kind != Kind::group; }

    friend bool operator==(const VodRow&, const VodRow&) = default;
};

// One entry of the category column as the views list it.
struct VodCatItem {
    enum class Type { toggle, countryHead, row };

    Type type = Type::row;
    bool on = false;                    // toggle: the filter is on
    std::string code{};                 // countryHead: the country or region code
    VodRow row{};                       // row
    std::optional<std::string> plain{}; // row: its text without the code, in the country view only

    // "country.toggle", "country.head." and the code, or the row's id.
    std::string id() const;

    friend bool operator==(const VodCatItem&, const VodCatItem&) = default;
};

} // namespace ondrel
