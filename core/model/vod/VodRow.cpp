/*
 * Builds the column's rows and derives the text keys that identify them and place them in the
 * user's order.
 */
#include "core/model/vod/VodRow.h"

namespace ondrel {

VodRow VodRow::group(std::string name, int64_t count) {
    VodRow row{.kind = Kind::group, .name = std::move(name), .label = {}, .count = count};
    // The argument has been moved from by now, so the label is copied from the row's name.
    row.label = row.name;
    return row;
}

VodRow VodRow::fixed(Kind kind, std::string label, int64_t count) {
    return VodRow{.kind = kind, .name = {}, .label = std::move(label), .count = count};
}

// The "g:" prefix keeps a category named "fav" apart from the fixed favorites row, whose id is
// "fav"; the order key makes no such distinction.
std::string VodRow::id() const {
    return kind == Kind::group ? "g:" + name : orderKey();
}

std::string VodRow::orderKey() const {
    switch (kind) {
    case Kind::group:
        return name;
    case Kind::fav:
        return "fav";
    case Kind::recent:
        return "recent";
    case Kind::alle:
        return "alle";
    case Kind::adultRow:
        return "adult";
    }
    return {};
}

std::string VodCatItem::id() const {
    switch (type) {
    case Type::toggle:
        return "country.toggle";
    case Type::countryHead:
        return "country.head." + code;
    case Type::row:
        return row.id();
    }
    return {};
}

} // namespace ondrel
