/*
 * Keeps two time-stamped records, refusals by host and channel and clean plays by channel, and
 * answers questions about the recent ones. A clean play writes the second record and clears its
 * host from the first; a network change empties both.
 */
#include "core/session/refusal/RefusalEvidence.h"

#include "core/base/Clock.h"

#include <algorithm>

namespace ondrel {

RefusalEvidence::RefusalEvidence(const Clock& clock)
    : clock_(clock) {}

void RefusalEvidence::onRefusal(const std::optional<std::string>& host, int64_t channelKey) {
    if (!host) return;
    // A repeated refusal of one channel only renews its time, so the channel counts once.
    refused_[*host][channelKey] = clock_.wallMs();
}

void RefusalEvidence::onClean(const std::optional<std::string>& host, int64_t channelKey) {
    // Stored even without a host, so it still counts for otherChannelOpened(). A later play from
    // another host replaces the entry.
    clean_[channelKey] = Clean{host, clock_.wallMs()};
    if (host) refused_.erase(*host);
}

void RefusalEvidence::onNetworkChanged() {
    refused_.clear();
    clean_.clear();
}

int RefusalEvidence::distinctRefused(const std::optional<std::string>& host) {
    if (!host) return 0;
    const auto found = refused_.find(*host);
    if (found == refused_.end()) return 0;
    const int64_t now = clock_.wallMs();
    // An entry exactly WINDOW_MS old still counts.
    std::erase_if(found->second, [now](const auto& entry) { return now - entry.second > WINDOW_MS; });
    return static_cast<int>(found->second.size());
}

bool RefusalEvidence::hostWitness(const std::optional<std::string>& host) const {
    if (!host) return false;
    const int64_t now = clock_.wallMs();
    return std::ranges::any_of(clean_, [&](const auto& entry) {
        return entry.second.host == host && now - entry.second.atMs <= WINDOW_MS;
    });
}

bool RefusalEvidence::otherChannelOpened(int64_t channelKey) const {
    const int64_t now = clock_.wallMs();
    return std::ranges::any_of(clean_, [&](const auto& entry) {
        return entry.first != channelKey && now - entry.second.atMs <= WINDOW_MS;
    });
}

} // namespace ondrel
