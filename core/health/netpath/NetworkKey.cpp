/*
 * Builds a text key from a transport, an optional middle part and a digest of the gateways, and
 * tells whether two such keys differ.
 */
#include "core/health/netpath/NetworkKey.h"

#include "core/base/Sha256Hex.h"
#include "core/health/netpath/NetKey.h"
#include "core/text/Utf.h"

#include <algorithm>

namespace ondrel {

// The gateways are taken by value, so sorting leaves the caller's list alone. Repeats are not
// removed: the same gateway listed twice gives another joined text than once.
std::string NetworkKey::of(std::string_view transport, std::optional<std::string_view> middle,
                           std::vector<std::string> gateways) {
    // Sorted by UTF-16 code units so the platform's order of gateways does not matter.
    std::sort(gateways.begin(), gateways.end(),
              [](const std::string& a, const std::string& b) { return text::toUtf16(a) < text::toUtf16(b); });
    std::string joined;
    for (size_t i = 0; i < gateways.size(); ++i) {
        if (i > 0) joined += ',';
        joined += gateways[i];
    }
    std::string key(transport);
    key += '|';
    key += middle ? *middle : "-";
    key += '|';
    key += sha256Hex(joined, 4);
    return key;
}

bool NetChange::changed(std::optional<std::string_view> oldKey, std::optional<std::string_view> newKey) {
    return NetKey::known(oldKey) && NetKey::known(newKey) && *oldKey != *newKey;
}

} // namespace ondrel
