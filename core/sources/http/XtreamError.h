#pragma once

#include <stdexcept>
#include <string>

namespace ondrel {

// The error of the Xtream client (and of the downloads that share its checks). Its text is
// the description and never carries an address or a credential.
class XtreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string description() const { return what(); }
};

} // namespace ondrel
