#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

namespace db {
class Connection;
}

// Adult-group markers and the adult filter of lists and catalog tables.
struct AdultGate {
    // The eleven lower-case marker words, in the order they are tried.
    static const std::vector<std::string>& markers();

    // Turkish i forms to "i", compatibility decomposition, non-spacing marks dropped, lower-cased.
    static std::string foldForMarkers(std::string_view text);

    // A title holding a marker word anywhere (substring, not word) is adult; none is not.
    static bool isAdultGroup(const std::optional<std::string>& title);
    static bool isAdult(const std::optional<std::string>& title) { return isAdultGroup(title); }

    // Adult items moved behind all others, each part in its own order.
    template <class T, class IsAdult>
    static std::vector<T> adultLast(const std::vector<T>& items, IsAdult isAdult) {
        std::vector<T> plain;
        std::vector<T> adult;
        for (const T& item : items)
            (isAdult(item) ? adult : plain).push_back(item);
        if (adult.empty()) return items;
        plain.insert(plain.end(), adult.begin(), adult.end());
        return plain;
    }

    // A condition true for rows that are neither flagged adult nor in one of the listed
    // categories. The category list travels as one bound text (parameter `list`), never
    // spliced into the statement; the caller binds it at the condition's one "?".
    struct Visible {
        std::string condition;
        std::string list;
    };

    // The bound list: the names sorted, each wrapped in U+001F; empty for no names.
    static std::string categoryList(std::vector<std::string> adultCategories);
    static Visible sqlVisible(const std::vector<std::string>& adultCategories);
    // The playlist's adult categories in a catalog table ("vod" or "series" only), read on the
    // caller's connection inside its own read or transaction; database errors pass through.
    static Visible sqlVisible(db::Connection& connection, std::string_view table, int64_t playlistId);
};

} // namespace ondrel
