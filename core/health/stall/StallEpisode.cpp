/*
 * Limits speed tests during one stretch of stalls, with uptime as its clock. A start takes two
 * steps: onVerdictStarted() notes it as provisional, and confirmStart() counts it if the same
 * stall is confirmed within 5 s. Callers ask canStartVerdict() beforehand and report the outcome
 * through onVerdict() or onUnmeasured(). encode() and decode() carry the state through text,
 * converting uptimes to wall times and back.
 */
#include "core/health/stall/StallEpisode.h"

#include "core/base/NumberText.h"
#include "core/base/Saturating.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/net/UrlCoding.h"

#include <algorithm>
#include <vector>

namespace ondrel {

StallEpisode::StallEpisode(const Clock& clock)
    : clock_(clock) {}

void StallEpisode::open(int64_t stall, bool force) {
    if (active_) return;
    active_ = true;
    verdictAt_ = -1;
    starts_ = 0;
    lastStartAt_ = NO_STALL;
    healthyMs_ = 0;
    exceptionUsed_ = false;
    refundAt_ = -1;
    // Needs active_ already set and starts_ already zeroed, so that a matching pending start
    // becomes the first of the new episode. A start that does not match is dropped.
    confirmStart(stall, force);
    provisionalStart_ = false;
}

void StallEpisode::confirmStart(int64_t stall, bool force) {
    if (!provisionalStart_ || !active_) return;
    // Cleared before the test below, so each pending start gets one chance, even if it fails.
    provisionalStart_ = false;
    const bool confirmed = force || (stall == provisionalStall_ &&
                                     saturatingSub(clock_.uptimeMs(), provisionalAt_) <= PROVISIONAL_MAX_MS);
    if (!confirmed) return;
    ++starts_;
    // The gap runs from the start of the test, not from its confirmation: started at 100000 and
    // confirmed at 101500, the next may start at 120000.
    lastStartAt_ = provisionalAt_;
    // Neither open() nor close() resets this counter, so callers can compare it before and after a
    // call to see whether a start was confirmed.
    ++finalized_;
}

void StallEpisode::close() {
    const bool wasOpen = active_;
    active_ = false;
    verdictAt_ = -1;
    starts_ = 0;
    healthyMs_ = 0;
    backgroundAt_ = -1;
    refundAt_ = -1;
    verdictNormal_ = false;
    exceptionUsed_ = false;
    provisionalStart_ = false;
    lastProvisionalAt_ = NO_STALL;
    // The state is already reset here, so the callback sees a closed episode; closing a closed one
    // notifies nobody.
    if (wasOpen && onClosed) {
        // A copy: the callback may replace itself.
        const auto callback = onClosed;
        callback();
    }
}

bool StallEpisode::verdictFresh() const {
    return active_ && verdictAt_ >= 0 && saturatingSub(clock_.uptimeMs(), verdictAt_) <= VERDICT_AGE_MS;
}

int64_t StallEpisode::verdictAgeMs() const {
    return verdictAt_ < 0 ? -1 : saturatingSub(clock_.uptimeMs(), verdictAt_);
}

bool StallEpisode::canStartVerdict(bool allowFresh) {
    const int64_t now = clock_.uptimeMs();
    if (!active_) {
        // Without an episode only the pace of test starts is limited.
        return lastProvisionalAt_ == NO_STALL || saturatingSub(now, lastProvisionalAt_) >= PROVISIONAL_GAP_MS;
    }
    // The block ends when someone asks, without a timer. All starts are then given back and the 20
    // s gap is forgotten.
    if (refundAt_ >= 0 && now >= refundAt_) {
        refundAt_ = -1;
        starts_ = 0;
        lastStartAt_ = NO_STALL;
    }
    // allowFresh lifts only this test; the block, the three starts and the gap below still apply.
    if (!allowFresh && verdictAt_ >= 0 && saturatingSub(now, verdictAt_) <= VERDICT_AGE_MS) return false;
    if (refundAt_ >= 0 || starts_ >= MAX_STARTS) return false;
    return lastStartAt_ == NO_STALL || saturatingSub(now, lastStartAt_) >= START_GAP_MS;
}

void StallEpisode::onVerdictStarted(int64_t stall) {
    const int64_t t = clock_.uptimeMs();
    provisionalStart_ = true;
    provisionalAt_ = t;
    provisionalStall_ = stall;
    // Kept apart from the pending start, which may be confirmed or dropped, because it paces tests
    // while no episode is open.
    lastProvisionalAt_ = t;
}

void StallEpisode::confirmCarried() {
    if (!provisionalStart_) return;
    const int64_t stall = provisionalStall_;
    // Without an episode open() already confirms the start and the next call does nothing; with
    // one, open() does nothing and the next call confirms. Force skips the stall and 5 s tests.
    open(stall, true);
    confirmStart(stall, true);
}

void StallEpisode::onVerdict(bool normal, double mbps) {
    verdictAt_ = clock_.uptimeMs();
    verdictNormal_ = normal;
    verdictMbps_ = mbps;
    // A verdict gives the starts back and lifts a block, but lastStartAt_ stays, so the 20 s gap
    // still holds.
    starts_ = 0;
    refundAt_ = -1;
}

void StallEpisode::onUnmeasured() {
    refundAt_ = saturatingAdd(clock_.uptimeMs(), UNMEASURED_REFUND_MS);
}

bool StallEpisode::takeException() {
    if (exceptionUsed_) return false;
    exceptionUsed_ = true;
    return true;
}

void StallEpisode::onHealthy(int64_t ms) {
    if (!active_) return;
    // Healthy time adds up over calls until a stall event zeroes it.
    healthyMs_ = saturatingAdd(healthyMs_, ms);
    if (healthyMs_ >= END_HEALTHY_MS) close();
}

void StallEpisode::onBackgrounded() {
    // Repeated calls keep the first time, so the whole stay in the background is measured on
    // return.
    if (active_ && backgroundAt_ < 0) backgroundAt_ = clock_.uptimeMs();
}

void StallEpisode::onForegrounded() {
    if (backgroundAt_ >= 0 && saturatingSub(clock_.uptimeMs(), backgroundAt_) >= BACKGROUND_END_MS) close();
    backgroundAt_ = -1;
}

std::string StallEpisode::encode(int64_t wallNow, NetKeyPrivacy& privacy) const {
    if (!active_ || !netKey) return "0";
    const auto storedKey = privacy.hashed(netKey);
    if (!storedKey) return "0";
    const int64_t now = clock_.uptimeMs();
    // With now = 50000 and wallNow = 1000000, a time of 20000 becomes 970000; -1 stays "not set".
    const auto wallOf = [&](int64_t at) { return at < 0 ? int64_t{-1} : wallNow - (now - at); };
    // decode() reads these fields by position, so their order is part of the format. Form encoding
    // keeps a ';' in the key from splitting it.
    const std::string fields[] = {std::string(TEXT_VERSION),
                                  std::to_string(wallOf(verdictAt_)),
                                  verdictNormal_ ? "1" : "0",
                                  numtext::shortestWithPoint(verdictMbps_),
                                  std::to_string(wallNow),
                                  std::to_string(wallOf(backgroundAt_)),
                                  std::to_string(healthyMs_),
                                  std::to_string(starts_),
                                  std::to_string(refundAt_ < 0 ? int64_t{-1} : (refundAt_ - now) + wallNow),
                                  net::formEncoded(*storedKey)};
    std::string out;
    for (const std::string& field : fields) {
        if (!out.empty()) out += ';';
        out += field;
    }
    return out;
}

void StallEpisode::decode(std::optional<std::string_view> text, int64_t wallNow,
                          const std::optional<std::string>& currentKey, NetKeyPrivacy& privacy) {
    // Runs even when the text is then rejected, so an open episode ends and its callback fires in
    // either case.
    close();
    if (!text || !currentKey) return;
    const auto f = numtext::split(*text, ';');
    if (f.size() < 10 || f[0] != TEXT_VERSION) return;
    const auto key = net::formDecoded(f[9]);
    if (!key || key->empty()) return;
    const auto currentStored = privacy.hashed(currentKey);
    if (!currentStored || *key != *currentStored) return;
    const auto verdictWall = numtext::readInteger(f[1]);
    const auto savedWall = numtext::readInteger(f[4]);
    const auto backgroundWall = numtext::readInteger(f[5]);
    if (!verdictWall || !savedWall || !backgroundWall) return;
    // Age counts from the moment of backgrounding if one was stored, else from the save.
    const int64_t reference = *backgroundWall >= 0 ? *backgroundWall : *savedWall;
    if (saturatingSub(wallNow, reference) >= BACKGROUND_END_MS) return; // too old to continue

    const int64_t now = clock_.uptimeMs();
    active_ = true;
    netKey = *currentKey;
    // Capped 1 ms below the end, so a restored episode needs further healthy playback before it
    // closes.
    healthyMs_ = std::clamp<int64_t>(numtext::readInteger(f[6]).value_or(0), 0, END_HEALTHY_MS - 1);
    starts_ = std::clamp<int64_t>(numtext::readInteger(f[7]).value_or(0), 0, MAX_STARTS);
    // The clamp keeps a shifted wall clock from stretching the block beyond 5 minutes.
    if (const auto refundWall = numtext::readInteger(f[8]); refundWall && *refundWall >= 0)
        refundAt_ = now + std::clamp<int64_t>(saturatingSub(*refundWall, wallNow), 0, UNMEASURED_REFUND_MS);
    if (*verdictWall >= 0) {
        const int64_t age = std::max<int64_t>(saturatingSub(wallNow, *verdictWall), 0);
        if (age <= VERDICT_AGE_MS) {
            verdictAt_ = now - age;
            verdictNormal_ = f[2] == "1";
            verdictMbps_ = numtext::readDouble(f[3]).value_or(0);
        }
    }
}

} // namespace ondrel
