/*
 * Builds the stall card from the probe's current state and publishes it only when it differs from
 * the card already set. Once the probe says the card is due, a sentence comes either from the
 * cache of this stall or from a fresh pick, which must pass the sentence gate before it is turned
 * into text. The status line and card text follow from that sentence, and the probe's outcome,
 * speed level and live figure are added last.
 */
#include "core/base/Clock.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/program/L10n.h"
#include "core/reports/speed/SpeedTexts.h"
#include "core/reports/stall/StallSentencePicker.h"
#include "core/reports/stall/StallSentenceTexts.h"
#include "core/reports/status/StatusLines.h"
#include "core/reports/quality/StreamQualityTexts.h"
#include "core/session/live/LiveSession.h"

namespace ondrel {

void LiveSession::refreshStallCard() {
    StallProbeController& probe = stallProbe();
    const StallProbeController::Phase phase = probe.phase();
    // A negative stallBeganAt_ means no stall is running. An idle probe alone is not enough to
    // drop the card, since a stall may have begun before the probe does anything.
    if (mode() == Mode::archive || (phase == StallProbeController::Phase::IDLE && stallBeganAt_ < 0)) {
        if (stallCard()) stallCard.set(std::nullopt);
        return;
    }
    StallCard card;
    card.phase = phase;
    card.due = probe.cardDue();
    const std::string lang = L10n::code();

    std::optional<std::string> sentenceText;
    if (card.due) {
        // The cached sentence is reused only while online, because losing the network changes
        // traceB and the pick has to be made again.
        if (sentenceCache_ && sentenceCache_->stallId == stallId_ && online_) {
            card.sentence = sentenceCache_->sentence;
            sentenceText = sentenceCache_->text;
        } else {
            StallChain& chain = stallChain();
            const int64_t upNow = services_.clock.uptimeMs();
            const int64_t wallNow = services_.clock.wallMs();
            const int64_t cid = stallCid();
            const std::optional<Witness> witness =
                chain.witnesses.current(netKeyNow_.value_or(std::string(NetKey::UNKNOWN)), upNow);
            // The two times come from different clocks: bytes are stamped with uptime, HTTP
            // answers with wall time. Each must be compared with its own "now". Bytes seen at
            // uptime 50,000 still prove access at 58,000, but no longer at 60,001.
            const bool internetOk = (lastBytesAt_ > 0 && upNow - lastBytesAt_ <= 10'000) ||
                                    (lastHttpAt_ >= 0 && wallNow - lastHttpAt_ <= 10'000);
            // A verdict explains this stall only if it is at most 30 minutes old and was measured
            // on the present network. At 20 minutes the age is 1,200,000 ms and it counts; at 31
            // minutes it is 1,860,000 ms and the verdict is left out.
            const bool freshVerdict = lastVerdictWall_ >= 1 && wallNow - lastVerdictWall_ <= 1'800'000 &&
                                      lastVerdictNet_ == netKeyNow_;
            const bool copiesExhausted =
                parts_.failover->hops() <= 0 && parts_.families->familyAlts(channel()).empty();
            const SentenceCtx ctx{
                .traceB = !online_,
                .accountCause = false,
                .hardSource = lastTrace_ == StallTrace::K_HARD,
                .copiesExhausted = copiesExhausted,
                .sameHostWitnessOrOtherChannelOpened = witness && witness->channelId != cid,
                .providerDistinctKChannels = 0,
                .providerWitnessSince = false,
                .internetOk = internetOk,
                .verdict = freshVerdict ? lastVerdictClass_ : std::nullopt,
                .traceA = lastTrace_ == StallTrace::A || lastTrace_ == StallTrace::A_CUT,
                .sourceSideOpenFail = false,
                .sourceByDelivery = pendingDecision_ && pendingDecision_->sourceCause,
            };
            const Sentence picked = StallSentencePicker::pick(ctx);
            // The full address stays in memory: the gate never stores it.
            const SentenceGate::ShownCtx shown{.channelId = cid,
                                               .host = hostOf(currentRaw_),
                                               .source = currentUrl_,
                                               .rKbps = stallShared_->required().first};
            // The gate may refuse the picked sentence, which leaves the card without a sentence,
            // text or status line.
            card.sentence = stallGate().admit(picked, cid, stSetting("st_hints", true), shown, stallId_);
            if (card.sentence) sentenceText = StallSentenceTexts::text(*card.sentence, lang, false);
            // A refusal is cached too, so the gate is not asked again on each refresh of the same
            // stall. C1 and C9 stay out of the cache and are picked anew every time.
            if (picked != Sentence::C1 && picked != Sentence::C9)
                sentenceCache_ = SentenceCache{stallId_, card.sentence, sentenceText};
        }
        if (card.sentence)
            card.statusLine = StatusLines::forSentence(
                *card.sentence, online_,
                lastVerdict_ ? std::optional<double>(lastVerdict_->lineMbps) : std::nullopt, false, lang);
    }

    card.outcome = probe.outcome();
    card.checkOnly = probe.checkOnly();
    // The time is added when the verdict on hand does not come from the present outcome, so that
    // an older measurement is not taken for a new one.
    if (lastVerdictWall_ >= 1 && (card.checkOnly || !card.outcome || !card.outcome->verdict))
        card.stamp = shortTimeText_(lastVerdictWall_, lang);
    const auto withStamp = [&card](std::string text) {
        if (card.stamp) text += " · " + *card.stamp;
        return text;
    };
    if (card.sentence) {
        switch (*card.sentence) {
        case Sentence::C1:
        case Sentence::C3:
        case Sentence::C4:
        case Sentence::C6:
            card.text = sentenceText;
            break;
        case Sentence::C5:
            if (lastVerdictClass_)
                card.text = withStamp(SpeedVerdictTexts::lowPctSentence(lang, lastVerdictClass_->pct));
            break;
        case Sentence::C7: {
            const SpeedVerdictL& texts = SpeedVerdictTexts::of(lang);
            card.text = withStamp(netTransport_ == ReportTransport::LAN ? texts.choppyEth : texts.choppy);
            break;
        }
        default:
            break;
        }
    }
    // The status line wins: when there is one, the text chosen above is dropped so the card does
    // not carry both.
    if (card.statusLine) card.text.reset();

    if (card.outcome && card.outcome->mbps > 0) {
        switch (SpeedRefStore::shared()->classify(netKeyNow_, card.outcome->mbps)) {
        case SpeedReference::Level::NORMAL:
            card.levelLabel = StreamQualityTexts::of(lang).normal;
            break;
        case SpeedReference::Level::LOW:
            card.levelLabel = StreamQualityTexts::of(lang).low;
            break;
        case SpeedReference::Level::UNKNOWN:
            break;
        }
    }
    if (const std::optional<float> live = probe.liveMbps()) card.liveMbps = *live;
    card.numberReady = probe.numberReady();
    // Refreshes are frequent, so an equal card is not set again.
    if (stallCard() != card) stallCard.set(card);
}

} // namespace ondrel
