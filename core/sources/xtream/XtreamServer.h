#pragma once

#include <string>

namespace ondrel {

// An Xtream account.
struct XtreamServer {
    std::string host; // scheme, host and optional port, possibly with trailing "/"
    std::string username;
    std::string password;

    // The host without its trailing "/" characters; a host of only "/" stays as it is.
    std::string base() const;

    friend bool operator==(const XtreamServer&, const XtreamServer&) = default;
};

} // namespace ondrel
