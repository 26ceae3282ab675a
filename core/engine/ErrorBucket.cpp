/*
 * Sorts a player error into a class and gives that class's code and trace text.
 */
#include "core/engine/ErrorBucket.h"

namespace ondrel {

ErrorBucket ErrorBucket::classify(std::optional<int> httpCode, bool firstFrame) {
    if (httpCode) return http(*httpCode);
    // Without a code, a failure before the first frame counts as network, a later one as unknown.
    return firstFrame ? unknown() : network();
}

std::optional<int> ErrorBucket::httpCode() const {
    if (kind_ != Kind::http) return std::nullopt;
    return code_;
}

std::string ErrorBucket::text() const {
    switch (kind_) {
    case Kind::http:
        return "http(" + std::to_string(code_) + ")";
    case Kind::network:
        return "network";
    case Kind::format:
        return "format";
    case Kind::audio:
        return "audio";
    case Kind::unknown:
        break;
    }
    return "unknown";
}

} // namespace ondrel
