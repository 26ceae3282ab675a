/*
 * Joins the retry policy, the host evidence and the card into the refusal side of a live session.
 * Errors and plays feed the policy and the evidence; refreshStatus() then reads both, lets the
 * card choose a sentence and publishes the result. The stopped flag here is separate from the
 * policy's own stop and decides what the card does when activated.
 */
#include "core/session/refusal/SessionRefusals.h"

#include "core/prefs/DefaultsKv.h"
#include "core/prefs/Preferences.h"
#include "core/reports/connection/StallSettings.h"
#include "core/session/channel/ChannelKey.h"
#include "core/session/refusal/RefusalCardAction.h"

#include <memory>
#include <utility>

namespace ondrel {

SessionRefusals::SessionRefusals(Preferences& prefs, const Clock& clock,
                                 std::function<int64_t(std::string_view)> channelKey)
    : prefs_(prefs)
    , clock_(clock)
    , channelKey_(std::move(channelKey))
    , policy_(clock)
    , evidence_(clock)
    // A gate of the card's own, apart from the stall card's, timed on the wall clock.
    , card_(SentenceGate(clock, SentenceGate::RuleClock::WALL))
    , refused_(std::make_shared<DefaultsKv>(prefs), clock, SuspectCopies::REFUSED_TTL_MS,
               std::string(SuspectCopies::REFUSED_KEY), ChannelKey::of(prefs).storedForm()) {}

// The host evidence and the card's cached answer survive this; resetCard() clears the latter.
void SessionRefusals::reset() {
    policy_.reset();
    leaveStopped();
}

RetryOrFailPlan SessionRefusals::plan(const RetryOrFailPlan::Input& input) {
    return RetryOrFailPlan::plan(input, policy_);
}

void SessionRefusals::onPlayed() {
    policy_.onPlayed();
    leaveStopped();
}

void SessionRefusals::manualRetry() {
    policy_.manualRetry();
    leaveStopped();
}

void SessionRefusals::onClean(const std::optional<std::string>& host, const std::string& channelId) {
    evidence_.onClean(host, channelKey_(channelId));
}

void SessionRefusals::onRefusal(const std::optional<std::string>& host, const std::string& channelId) {
    evidence_.onRefusal(host, channelKey_(channelId));
}

void SessionRefusals::refreshStatus(bool copiesExhausted) {
    // Without attached facts the defaults are used. An empty result is published too, so that an
    // old sentence goes away.
    sentence_ = status(session_.facts ? session_.facts() : RefusalSessionLink::Facts{}, copiesExhausted);
    if (session_.publishSentence) session_.publishSentence(sentence_);
}

void SessionRefusals::stop() {
    // Set before the refresh, because status() gives nothing for a short refusal series unless the
    // session is stopped.
    stopped_ = true;
    if (session_.enterStopped) session_.enterStopped();
    refreshStatus(true);
}

void SessionRefusals::onNetworkChanged() {
    // The stopped flag and the current sentence stay as they are until a play, a manual retry or a
    // reset.
    policy_.onNetworkChanged();
    evidence_.onNetworkChanged();
}

std::optional<Sentence> SessionRefusals::status(const RefusalSessionLink::Facts& facts,
                                                bool copiesExhausted) {
    const bool show = RefusalRetryPolicy::statusLineAfterRefusals(facts.everProgressed, policy_.refusals(),
                                                                  policy_.currentClass());
    if (!show && !stopped_) return std::nullopt;
    const int64_t now = clock_.wallMs();
    const int64_t key = channelKey_(facts.channelId);
    // Read once for two fields: a clean play from this host satisfies the wider condition even
    // when it was this same channel.
    const bool hostWitness = evidence_.hostWitness(facts.host);
    const RefusalStatus::Input input{
        .offline = !facts.online,
        .internetFresh = RefusalStatus::httpFresh(now, facts.lastHttpAt),
        .copiesExhausted = copiesExhausted,
        .sameHostWitnessOrOtherChannelOpened = hostWitness || evidence_.otherChannelOpened(key),
        .hostWitnessSince = hostWitness,
        .distinctRefusedOnHost = evidence_.distinctRefused(facts.host),
    };
    // The current time serves as the event key, and no shown context is passed.
    const std::optional<Sentence> sentence = card_.evaluate(input, key, hintsEnabled(), std::nullopt, now);
    // C9 still passes through the card first, so it takes the cache slot although no sentence is
    // returned.
    if (sentence == Sentence::C9) return std::nullopt;
    return sentence;
}

std::function<bool(const Channel&)> SessionRefusals::refusedFor(const std::string& channelId) {
    // The id is copied, but the object is held by its bare pointer, hence the limit on the
    // function's life.
    return [this, channelId](const Channel& candidate) {
        return refused_.isSuspect(channelId, candidate.streamUrl);
    };
}

bool SessionRefusals::activateCard(const std::function<void()>& manualRetry) {
    if (RefusalCardAction::onActivate(stopped_) != RefusalCardAction::Do::RETRY) return false;
    // The flag is read before this call, which may itself clear it through manualRetry().
    manualRetry();
    return true;
}

void SessionRefusals::leaveStopped() {
    stopped_ = false;
    sentence_.reset();
}

bool SessionRefusals::hintsEnabled() const {
    // Read at each call, so a changed setting takes effect at the next refresh.
    StallSettings::Defaults settings(prefs_);
    return StallSettings::get(settings, StallSettings::Id::HINTS);
}

} // namespace ondrel
