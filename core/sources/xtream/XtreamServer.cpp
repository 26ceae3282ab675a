/*
 * Brings an account's host into the form that address paths are appended to.
 */
#include "core/sources/xtream/XtreamServer.h"

namespace ondrel {

std::string XtreamServer::base() const {
    const size_t last = host.find_last_not_of('/');
    // An empty host ends here too.
    if (last == std::string::npos) return host;
    return host.substr(0, last + 1);
}

} // namespace ondrel
