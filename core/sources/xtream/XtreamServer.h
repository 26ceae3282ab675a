#pragma once

#include <stdexcept>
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

// The error of the Xtream client (and of the downloads that share its checks). Its text is
// the description and never carries an address or a credential.
class XtreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string description() const { return what(); }
};

} // namespace ondrel
