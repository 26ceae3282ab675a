/*
 * Decides which channel ids may be shown as they are, replaces the others with keyed references,
 * and maps what comes back to real ids. A reference cannot be reversed, so resolve hashes the
 * current channels again and looks for a match. Both directions depend on the random key that the
 * constructor fills once, which is why a reference only resolves through the object that made it.
 */
#include "core/sources/panel/SupportChannelIds.h"

#include "core/base/Hex.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>
#include <sys/random.h>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

namespace {

// Half of an HMAC-SHA-256 is plenty to tell a playlist's channels apart.
constexpr size_t kReferenceBytes = 16;

} // namespace

// getrandom may deliver fewer bytes than asked for, so the loop continues where the last call
// stopped. Any failure throws, so no object exists with a partly filled key.
SupportChannelIds::SupportChannelIds() {
    size_t got = 0;
    while (got < key_.size()) {
        const ssize_t n = ::getrandom(key_.data() + got, key_.size() - got, 0);
        if (n <= 0) throw std::runtime_error("getrandom failed");
        got += static_cast<size_t>(n);
    }
}

// Besides a plain "://", an id counts when the URL masking would alter it, so text that the trace
// would mask is not shown either.
bool SupportChannelIds::holdsAddress(std::string_view channelId) {
    return channelId.find("://") != std::string_view::npos || trace::maskUrl(channelId) != channelId;
}

// The result is the prefix followed by the first 16 of the 32 digest bytes in hex. The same id
// gives the same text for as long as the key lives, which resolve relies on.
std::string SupportChannelIds::reference(std::string_view channelId) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
              reinterpret_cast<const unsigned char*>(channelId.data()), channelId.size(), digest, &length) ||
        length < kReferenceBytes)
        throw std::runtime_error("HMAC failed");
    std::string out(kPrefix);
    for (size_t i = 0; i < kReferenceBytes; ++i)
        appendHexByte(out, digest[i]);
    return out;
}

std::string SupportChannelIds::shown(const std::string& channelId) const {
    if (!holdsAddress(channelId)) return channelId;
    try {
        return reference(channelId);
    } catch (const std::exception&) {
        return std::string(kPrefix); // names no channel, and shows nothing of the address
    }
}

std::vector<std::optional<std::string>>
SupportChannelIds::resolve(const std::vector<std::string>& given,
                           const std::vector<Channel>& channels) const {
    // The views in this set and in the map below point into the ids of `channels`, which must stay
    // unchanged until the function returns.
    std::unordered_set<std::string_view> ids;
    for (const Channel& channel : channels)
        ids.insert(channel.id);
    // References are worked out only when one was given, once per operation.
    std::unordered_map<std::string, std::string_view> byReference;
    // A real channel id that happens to begin with "ref:" is not taken for a reference.
    const bool anyReference = std::any_of(given.begin(), given.end(), [&](const std::string& id) {
        return !ids.contains(id) && id.starts_with(kPrefix);
    });
    if (anyReference) {
        for (const Channel& channel : channels)
            if (holdsAddress(channel.id)) byReference.emplace(reference(channel.id), channel.id);
    }
    std::vector<std::optional<std::string>> out;
    out.reserve(given.size());
    for (const std::string& id : given) {
        // A stored id wins over a reference. Every given id adds exactly one entry, so the answer
        // lines up with `given` by position, duplicates included.
        if (ids.contains(id)) {
            out.emplace_back(id);
        } else if (auto it = byReference.find(id); it != byReference.end()) {
            out.emplace_back(std::string(it->second));
        } else {
            out.emplace_back(std::nullopt);
        }
    }
    return out;
}

} // namespace ondrel
