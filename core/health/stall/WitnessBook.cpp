/*
 * Keeps clean playback stretches and answers whether one vouches for a given network. cleanStart()
 * opens a single stretch and cleanEnd() files it if it lasted long enough. The lookups weigh the
 * filed stretches together with the open one, which is treated as ending now.
 */
#include "core/health/stall/WitnessBook.h"

#include "core/base/Saturating.h"
#include "core/health/netpath/NetKey.h"

namespace ondrel {

namespace {

// Full beats short; among equals the strictly later end wins, so on a tie the earlier stays.
bool better(const std::optional<Witness>& best, const Witness& candidate) {
    if (!best) return true;
    // A short candidate can replace only a short one that ended earlier.
    if (!candidate.full) return !best->full && candidate.atEnd > best->atEnd;
    return !(best->full && best->atEnd >= candidate.atEnd);
}

} // namespace

WitnessBook::WitnessBook(const Clock& clock)
    : clock_(clock) {}

void WitnessBook::cleanStart(const std::string& netKey, int64_t channelId, std::optional<std::string> host,
                             double rKbps) {
    // A stretch keeps the channel and network it was opened with until it is closed.
    if (ongoingFrom_ >= 0) return;
    ongoingFrom_ = clock_.uptimeMs();
    ongoingCh_ = channelId;
    ongoingHost_ = std::move(host);
    ongoingR_ = rKbps;
    ongoingNet_ = netKey;
}

void WitnessBook::cleanEnd() {
    // A negative start marks that no stretch is open, so a repeated call files nothing.
    if (ongoingFrom_ < 0) return;
    const int64_t now = clock_.uptimeMs();
    const int64_t d = saturatingSub(now, ongoingFrom_);
    // Shorter stretches are dropped without trace; past MAX_ENTRIES the oldest filed one goes
    // first.
    if (d >= SHORT_CLEAN_MS) {
        list_.push_back(W{ongoingNet_, now, ongoingCh_, ongoingHost_, ongoingR_, d});
        while (list_.size() > MAX_ENTRIES)
            list_.pop_front();
    }
    ongoingFrom_ = -1;
}

void WitnessBook::onNetworkChanged() {
    list_.clear();
    // The open stretch is discarded unfiled, as its time belongs to the previous network; the next
    // one needs a new cleanStart().
    ongoingFrom_ = -1;
}

Witness WitnessBook::witnessOf(const W& e) {
    return Witness{e.endAt, e.ch, e.host, e.r, e.cleanMs >= FULL_CLEAN_MS, false};
}

// Full and short stretches each have their own validity window, chosen by how long the stretch was
// clean.
bool WitnessBook::valid(const W& e, int64_t now) {
    const int64_t age = saturatingSub(now, e.endAt);
    return age <= (e.cleanMs >= FULL_CLEAN_MS ? FULL_VALID_MS : SHORT_VALID_MS);
}

bool WitnessBook::ongoingCounts(int64_t now) const {
    return ongoingFrom_ >= 0 && saturatingSub(now, ongoingFrom_) >= SHORT_CLEAN_MS;
}

std::optional<Witness> WitnessBook::ongoingWitness(int64_t now) const {
    if (!ongoingCounts(now)) return std::nullopt;
    return Witness{
        now, ongoingCh_, ongoingHost_, ongoingR_, saturatingSub(now, ongoingFrom_) >= FULL_CLEAN_MS, true};
}

std::optional<Witness> WitnessBook::current(const std::string& netKey, std::optional<int64_t> nowArg) {
    if (!NetKey::known(netKey)) return std::nullopt;
    const int64_t now = nowArg ? *nowArg : clock_.uptimeMs();
    // Prunes by the full window alone; valid() below still applies the window of each entry's own
    // kind.
    std::erase_if(list_, [now](const W& e) { return saturatingSub(now, e.endAt) > FULL_VALID_MS; });
    std::optional<Witness> best;
    for (const W& e : list_) {
        if (e.netKey != netKey || !valid(e, now)) continue;
        const Witness w = witnessOf(e);
        if (better(best, w)) best = w;
    }
    // ongoingNet_ keeps its value after a stretch closes, so ongoingWitness() must still confirm
    // that one is open.
    if (ongoingNet_ == netKey) {
        if (auto open = ongoingWitness(now)) {
            // The open stretch wins except when it is still short and a filed full one is valid.
            if (!open->full && best && best->full) return best;
            return open;
        }
    }
    return best;
}

std::optional<Witness> WitnessBook::otherChannelWitness(const std::string& netKey, int64_t channelId,
                                                        std::optional<double> rKbps,
                                                        std::optional<int64_t> nowArg) const {
    if (!NetKey::known(netKey)) return std::nullopt;
    const int64_t now = nowArg ? *nowArg : clock_.uptimeMs();
    std::optional<Witness> best;
    for (const W& e : list_) {
        if (e.netKey != netKey || e.ch == channelId || !valid(e, now)) continue;
        const Witness w = witnessOf(e);
        // Tested before ranking, so that a full witness with too low a rate cannot hide a usable
        // short one.
        if (!w.countsAgainstStarvation(rKbps)) continue;
        if (better(best, w)) best = w;
    }
    if (ongoingNet_ == netKey && ongoingCh_ != channelId) {
        const auto open = ongoingWitness(now);
        // Here the open stretch has to win by better(), so a short one does not displace a full
        // one.
        if (open && open->countsAgainstStarvation(rKbps) && better(best, *open)) best = open;
    }
    return best;
}

// Asks only whether a stretch ended at or after since; neither the validity window nor the rate
// matters.
bool WitnessBook::otherChannelWitnessSince(const std::string& netKey, int64_t channelId,
                                           int64_t since) const {
    if (!NetKey::known(netKey)) return false;
    for (const W& e : list_)
        if (e.netKey == netKey && e.ch != channelId && e.endAt >= since) return true;
    // An open stretch reaches up to now, so it is not compared with since, but it must be long
    // enough to count.
    return ongoingNet_ == netKey && ongoingCh_ != channelId && ongoingCounts(clock_.uptimeMs());
}

// An unknown host on either side gives false, so two unknown hosts do not match.
bool WitnessBook::sameHost(const std::optional<Witness>& witness, const std::optional<std::string>& host) {
    return witness && host && witness->host && *witness->host == *host;
}

} // namespace ondrel
