#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// The texts of the connection settings page in one language. So far only the page title,
// which the application's text lookup answers for "Verbindung.pageTitle".
struct VerbindungL {
    std::string pageTitle;

    friend bool operator==(const VerbindungL&, const VerbindungL&) = default;
};

// The connection page's texts in the 16 languages, in two wordings: with links to resellers
// and the store wording the program shows.
struct VerbindungTexts {
    // A code that is absent or not one of the 16 gives the English record. Any thread.
    static const VerbindungL& of(std::optional<std::string_view> code, bool resellerLinks);
};

} // namespace ondrel
