#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// What a playback session asks the engine to play. Texts and addresses are UTF-8, the
// addresses as the lists give them.
struct StreamItem {
    // Only `live` changes how the engine opens a stream (the live media options).
    enum class Kind { live, movie, series, test };

    std::string id;
    std::string name;
    std::string group;
    Kind kind = Kind::live;
    std::string url;
    std::optional<std::string> logo;
    std::optional<std::string> note;

    static std::string rawText(Kind kind);
    // Any other text gives no kind.
    static std::optional<Kind> kindFromRaw(std::string_view text);

    friend bool operator==(const StreamItem&, const StreamItem&) = default;
};

} // namespace ondrel

template <>
struct std::hash<ondrel::StreamItem> {
    size_t operator()(const ondrel::StreamItem& item) const;
};
