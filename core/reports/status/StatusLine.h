#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The line under a cause sentence: which link of the chain works, and an optional tail such as
// the measured rate.
struct StatusLine {
    enum class Kind {
        NET,   // the local network link
        REACH, // a destination that answers or not
        TEXT,  // a plain statement
    };

    struct Seg {
        std::string label;
        bool ok = false;
        Kind kind = Kind::TEXT;
        friend bool operator==(const Seg&, const Seg&) = default;
    };

    std::vector<Seg> segs;
    std::optional<std::string> tail;

    // "+Label" or "-Label" per segment, then the tail, joined by " · ".
    std::string plain() const;
    // What a screen reader says: each label with its state word, then the tail without "Ø".
    std::string spoken(std::optional<std::string_view> lang) const;

    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

// "NET", "REACH", "TEXT".
std::string_view name(StatusLine::Kind kind);

} // namespace ondrel
