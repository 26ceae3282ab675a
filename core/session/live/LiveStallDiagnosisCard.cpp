/*
 * Builds the card shown while a live stream stalls and publishes it when it differs from the one
 * already shown. A refresh takes the session's facts, picks one sentence for the running stall and
 * passes it through the sentence gate. It then adds the probe's outcome, the stamp of the last
 * verdict and a speed level. The sentence is kept by stall id, so repeated refreshes of one stall
 * agree with each other.
 */
#include "core/base/Clock.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/stall/StallChannelId.h"
#include "core/program/L10n.h"
#include "core/reports/quality/StreamQualityTexts.h"
#include "core/reports/speed/SpeedTexts.h"
#include "core/reports/stall/StallSentencePicker.h"
#include "core/reports/stall/StallSentenceTexts.h"
#include "core/reports/status/StatusLines.h"
#include "core/session/live/LiveStallDiagnosis.h"

namespace ondrel {

// The facts are fetched once here, so the whole card rests on one snapshot.
void LiveStallDiagnosis::refreshCard() {
    refreshCard(link_.facts());
}

void LiveStallDiagnosis::refreshCard(const Facts& facts) {
    Published<std::optional<StallCard>>& stallCard = services_.card;
    StallProbeController& probe = this->probe();
    const StallProbeController::Phase phase = probe.phase();
    // A negative beganAt_ means no stall is open. With an idle probe, or during a catch-up
    // programme, there is nothing to show, and an empty card is not published a second time.
    if (facts.archive || (phase == StallProbeController::Phase::IDLE && beganAt_ < 0)) {
        if (stallCard()) stallCard.set(std::nullopt);
        return;
    }
    StallCard card;
    card.phase = phase;
    card.due = probe.cardDue();
    const std::string lang = L10n::code();

    std::optional<std::string> sentenceText;
    if (card.due) {
        // The cached answer serves only the same stall while online. Offline the sentence is
        // picked afresh, since the missing network is itself an input of the pick.
        if (sentenceCache_ && sentenceCache_->stallId == id_ && facts.online) {
            card.sentence = sentenceCache_->sentence;
            sentenceText = sentenceCache_->text;
        } else {
            StallChain& chain = this->chain();
            const int64_t upNow = services_.clock.uptimeMs();
            const int64_t wallNow = services_.clock.wallMs();
            const int64_t cid = StallChannelId::of(facts.channelId);
            const std::optional<Witness> witness =
                chain.witnesses.current(netKeyNow_.value_or(std::string(NetKey::UNKNOWN)), upNow);
            // Two clocks are in play: lastBytesAt_ is compared with uptime and lastHttpAt with
            // wall time. Bytes seen at uptime 50,000 still count at 58,000, since 8,000 is within
            // 10,000, but no longer at 61,000.
            const bool internetOk = (lastBytesAt_ > 0 && upNow - lastBytesAt_ <= 10'000) ||
                                    (facts.lastHttpAt >= 0 && wallNow - facts.lastHttpAt <= 10'000);
            // A verdict counts for 30 minutes (1,800,000 ms) and only on the network it was made
            // on. A wall time of 0 means there is none.
            const bool freshVerdict = lastVerdictWall_ >= 1 && wallNow - lastVerdictWall_ <= 1'800'000 &&
                                      lastVerdictNet_ == netKeyNow_;
            const bool copiesExhausted = link_.copiesExhausted();
            const SentenceCtx ctx{
                .traceB = !facts.online,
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
                                               .host = hostOf(facts.currentRaw),
                                               .source = facts.currentUrl,
                                               .rKbps = shared_->required().first};
            // The gate may hold the sentence back. That empty answer is cached below like a
            // sentence, so a later refresh of this stall does not ask again.
            card.sentence = gate().admit(picked, cid, setting("st_hints", true), shown, id_);
            if (card.sentence) sentenceText = StallSentenceTexts::text(*card.sentence, lang, false);
            // After C1 or C9 nothing is cached, so the next refresh weighs the evidence again.
            if (picked != Sentence::C1 && picked != Sentence::C9)
                sentenceCache_ = SentenceCache{id_, card.sentence, sentenceText};
        }
        if (card.sentence)
            card.statusLine = StatusLines::forSentence(
                *card.sentence, facts.online,
                lastVerdict_ ? std::optional<double>(lastVerdict_->lineMbps) : std::nullopt, false, lang);
    }

    card.outcome = probe.outcome();
    card.checkOnly = probe.checkOnly();
    // The stamp dates the earlier verdict. It is left out when the probe's own outcome carries a
    // verdict, unless the probe is a mere check.
    if (lastVerdictWall_ >= 1 && (card.checkOnly || !card.outcome || !card.outcome->verdict))
        card.stamp = shortTimeText_(lastVerdictWall_, lang);
    const auto withStamp = [&card](std::string text) {
        if (card.stamp) text += " · " + *card.stamp;
        return text;
    };
    // C5 and C7 are worded from the speed texts, with the stamp added, instead of the text made
    // above. Sentences not listed here leave the card without text.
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
    // The status line takes the place of the text, so a card does not carry both.
    if (card.statusLine) card.text.reset();

    // Without a positive speed, or with an unknown level, the label stays empty.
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
    if (stallCard() != card) stallCard.set(card);
}

} // namespace ondrel
