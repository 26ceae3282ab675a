#pragma once

#include "core/base/Clock.h"
#include "core/health/recovery/SuspectCopies.h"
#include "core/records/Channel.h"
#include "core/reports/stall/Sentence.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/refusal/RefusalEvidence.h"
#include "core/session/retry/RefusalRetryPolicy.h"
#include "core/session/parts/RefusalSessionLink.h"
#include "core/session/refusal/RefusalStatusCard.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// The live session's refusal rules behind its parts interface: the refusal series, the
// evidence per host, the no-answer card's sentence and the stopped state. Main thread only.
class SessionRefusals final : public LiveParts::Refusals {
public:
    // `prefs` and `clock` must outlive the rules. `channelKey` hashes a channel id for the
    // evidence, the same for one id during a run; nothing of it is stored.
    SessionRefusals(Preferences& prefs, const Clock& clock,
                    std::function<int64_t(std::string_view)> channelKey);

    void attach(RefusalSessionLink session) override { session_ = std::move(session); }

    void reset() override;
    void resetCard() override { card_.reset(); }
    RetryOrFailPlan plan(const RetryOrFailPlan::Input& input) override;
    bool moveUsed() override { return policy_.moveUsed(); }
    void useMove() override { policy_.setMoveUsed(true); }
    void markStopped() override { policy_.stopNow(); }
    void onPlayed() override;
    void manualRetry() override;
    void onClean(const std::optional<std::string>& host, const std::string& channelId) override;
    void onRefusal(const std::optional<std::string>& host, const std::string& channelId) override;
    // Recomputes the sentence from the session's facts and publishes it.
    void refreshStatus(bool copiesExhausted) override;
    void stop() override;
    bool checkAllowed() override { return policy_.checkAllowed(); }
    void onNetworkChanged() override;
    SentenceGate* sentenceGate() override { return &card_.gate(); }

    // The sentence for the facts; none while no refusal status shows or when C9 is picked.
    std::optional<Sentence> status(const RefusalSessionLink::Facts& facts, bool copiesExhausted);
    // Whether a candidate's stream was refused for the channel within the last ten minutes;
    // valid while the rules live.
    std::function<bool(const Channel&)> refusedFor(const std::string& channelId) override;
    // Stopped on refusals: runs `manualRetry` and answers true; else false and nothing runs.
    bool activateCard(const std::function<void()>& manualRetry) override;

    bool stopped() const { return stopped_; }
    const std::optional<Sentence>& statusSentence() const { return sentence_; }
    RefusalRetryPolicy& policy() { return policy_; }
    RefusalEvidence& evidence() { return evidence_; }

private:
    void leaveStopped();
    bool hintsEnabled() const;

    Preferences& prefs_;
    const Clock& clock_;
    std::function<int64_t(std::string_view)> channelKey_;
    RefusalRetryPolicy policy_;
    RefusalEvidence evidence_;
    RefusalStatusCard card_;
    SuspectCopies refused_;
    RefusalSessionLink session_;
    bool stopped_ = false;
    std::optional<Sentence> sentence_;
};

} // namespace ondrel
