/*
 * Chooses the next copy when the playing one fails or stalls, and keeps what that choice depends
 * on. Both failover calls end in move(), which gathers the candidates from the families and lets
 * FailoverState decide. State, session callbacks and refused marks sit in one shared block, which
 * the functions handed to other parts hold only weakly. attach() must come before a failover call
 * can offer anything.
 */
#include "core/session/copies/CopyFailover.h"

#include "core/prefs/DefaultsKv.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/channel/ChannelKey.h"
#include "core/session/copies/CopyFamilies.h"
#include "core/session/copies/CopyReturn.h"

namespace ondrel {

CopyFailover::Shared::Shared(Preferences& prefs, const Clock& clock)
    : refused(std::make_shared<DefaultsKv>(prefs), clock, CopyReturn::REFUSED_TTL_MS,
              std::string(CopyReturn::REFUSED_KEY), ChannelKey::of(prefs).storedForm()) {}

bool CopyFailover::Shared::playingRefused() {
    // Also keeps an empty function from being called, which would throw.
    if (!tuned || !playing) return false;
    return refused.isSuspect(tuned().id, playing().streamUrl);
}

CopyFailover::CopyFailover(Preferences& prefs, const Clock& clock, CopyFamilies& families)
    : prefs_(prefs)
    , families_(families)
    , shared_(std::make_shared<Shared>(prefs, clock)) {
    // The families keep this function and may outlive the failover; once the shared block is gone
    // it answers that nothing was tried.
    families_.triedBy([weak = std::weak_ptr<const Shared>(shared_)](const std::string& url) {
        const std::shared_ptr<const Shared> shared = weak.lock();
        return shared && shared->state.tried.contains(url);
    });
}

void CopyFailover::attach(std::function<Channel()> tuned, std::function<Channel()> playing) {
    shared_->tuned = std::move(tuned);
    shared_->playing = std::move(playing);
}

// Takes in what the session wrote to the two times. It has to run before a state call that reads
// or changes them, with push() after it; otherwise the state works on old values, or push()
// overwrites the session's.
void CopyFailover::pull() {
    shared_->state.healthySince = healthySince;
    shared_->state.midStreamBadSince = midStreamBadSince;
}

void CopyFailover::push() {
    healthySince = shared_->state.healthySince;
    midStreamBadSince = shared_->state.midStreamBadSince;
}

void CopyFailover::newTune() {
    pull();
    shared_->state.newTune();
    push();
}

void CopyFailover::seed(const std::string& url) {
    shared_->state.seed(url);
}

void CopyFailover::progressed(int64_t nowMs) {
    pull();
    shared_->state.progressed(nowMs);
    push();
}

// Held in memory only, one address per channel id; a later remember() replaces the earlier one.
std::optional<std::string> CopyFailover::memory(const std::string& channelId) {
    const auto found = memory_.find(channelId);
    if (found == memory_.end()) return std::nullopt;
    return found->second;
}

void CopyFailover::remember(const std::string& channelId, const std::string& url) {
    memory_[channelId] = url;
}

void CopyFailover::forget(const std::string& channelId) {
    memory_.erase(channelId);
}

bool CopyFailover::tried(const std::string& url) {
    return shared_->state.tried.contains(url);
}

void CopyFailover::resetMemoryRule() {
    rule_.newTune();
}

void CopyFailover::firstFrameTimeout() {
    rule_.firstFrameTimeout(false);
}

bool CopyFailover::memoryRuleTimedOut() {
    return rule_.timedOut;
}

std::optional<Channel> CopyFailover::tryFailover(bool midStream, int64_t nowMs,
                                                 std::optional<int> errorCode) {
    StallSettings::Defaults settings(prefs_);
    // Checked before the refusal is marked, so with the switch off an error leaves no mark either.
    if (!StallSettings::get(settings, StallSettings::Id::AUTO_COPY)) return std::nullopt;
    const Shared& shared = *shared_;
    if (!shared.tuned || !shared.playing) return std::nullopt;
    const Channel tuned = shared.tuned();
    const Channel playing = shared.playing();
    // Marked before move(), so the refused test there already sees the copy being left. A 403
    // marks it; a 500 or no code does not.
    if (CopyReturn::markRefused(errorCode, false)) shared_->refused.mark(tuned.id, playing.streamUrl);
    return move(midStream, nowMs, tuned, playing, FailoverState::Leave::dead);
}

// Neither reads the automatic-copy switch nor marks a refusal; the caller only tells whether the
// connection left behind is dead or stalled.
std::optional<Channel> CopyFailover::trySilentFailover(int64_t nowMs, bool connectionDead) {
    const Shared& shared = *shared_;
    if (!shared.tuned || !shared.playing) return std::nullopt;
    return move(true, nowMs, shared.tuned(), shared.playing(),
                connectionDead ? FailoverState::Leave::dead : FailoverState::Leave::stalled);
}

std::optional<Channel> CopyFailover::move(bool midStream, int64_t nowMs, const Channel& tuned,
                                          const Channel& playing, FailoverState::Leave leave) {
    // Copies of the lookups, so an index() on another thread cannot change them during the choice.
    const VariantIndex index = families_.variants();
    const std::vector<Channel> family = families_.familySiblings(tuned);
    // Both tests look marks up under the tuned channel's id, not the candidate's, so a copy can be
    // ruled out for one channel and still be open to another.
    const FailoverState::Test unfit = [&](const Channel& c) {
        return families_.unfit(tuned.id, c.streamUrl);
    };
    const FailoverState::Test refused = [&](const Channel& c) {
        return shared_->refused.isSuspect(tuned.id, c.streamUrl);
    };
    // The two times are synchronised around the choice, whether or not it finds a copy.
    pull();
    std::optional<Channel> next = shared_->state.trySilentFailover(midStream, nowMs, tuned, index, family,
                                                                   unfit, playing, refused, leave);
    push();
    return next;
}

int CopyFailover::hops() {
    return shared_->state.hops;
}

bool CopyFailover::chainMidStream() {
    return shared_->state.chainMidStream;
}

bool CopyFailover::playingRefused() {
    return shared_->playingRefused();
}

std::function<bool()> CopyFailover::playingRefusedTest() const {
    // Weak, so a kept test does not prolong the life of the state; after that it answers false.
    return [weak = std::weak_ptr<Shared>(shared_)] {
        const std::shared_ptr<Shared> shared = weak.lock();
        return shared && shared->playingRefused();
    };
}

} // namespace ondrel
