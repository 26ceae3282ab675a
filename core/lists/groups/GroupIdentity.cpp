/*
 * Gives the identity enums their names and answers questions about the claims of a group. The
 * queries that return one claim or code take the first that fits, so the order in which claims
 * were added decides. The pair fields choose which accessors answer: an audio and subtitle pair is
 * read through audioCode and subtitleCode, a pair of equals through equalCodes.
 */
#include "core/lists/groups/GroupIdentity.h"

namespace ondrel {

// There is no default case, so a compiler can warn about a forgotten enumerator. The empty string
// covers values outside the enum.
const char* toString(Role r) {
    switch (r) {
    case Role::market:
        return "market";
    case Role::audio:
        return "audio";
    case Role::subtitle:
        return "subtitle";
    case Role::bloc:
        return "bloc";
    case Role::community:
        return "community";
    }
    return "";
}

const char* toString(Conf c) {
    switch (c) {
    case Conf::high:
        return "high";
    case Conf::medium:
        return "medium";
    case Conf::low:
        return "low";
    }
    return "";
}

const char* toString(Src s) {
    switch (s) {
    case Src::legacy:
        return "legacy";
    case Src::tokenStrong:
        return "tokenStrong";
    case Src::tokenLearned:
        return "tokenLearned";
    case Src::name:
        return "name";
    case Src::script:
        return "script";
    case Src::content:
        return "content";
    }
    return "";
}

std::string Claim::text() const {
    return code + "/" + toString(role) + "/" + toString(conf) + "/" + toString(src);
}

// Skips subtitles and low-confidence claims, so a group whose sole claim is low has no primary
// one.
std::optional<Claim> GroupIdentity::primary() const {
    for (const auto& c : claims)
        if (c.role != Role::subtitle && c.conf != Conf::low) return c;
    return std::nullopt;
}

std::optional<std::string> GroupIdentity::audioCode() const {
    if (!pair || equalPair) return std::nullopt;
    for (const auto& c : claims)
        if (c.role == Role::audio) return c.code;
    return std::nullopt;
}

std::optional<std::string> GroupIdentity::subtitleCode() const {
    if (!pair || equalPair) return std::nullopt;
    for (const auto& c : claims)
        if (c.role == Role::subtitle) return c.code;
    return std::nullopt;
}

// Empty unless the pair is one of equals; then the codes come out in claim order.
std::vector<std::string> GroupIdentity::equalCodes() const {
    std::vector<std::string> out;
    if (!pair || !equalPair) return out;
    for (const auto& c : claims)
        if (c.role == Role::audio && c.conf != Conf::low) out.push_back(c.code);
    return out;
}

} // namespace ondrel
