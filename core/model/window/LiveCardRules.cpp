/*
 * Works out the stall and connect cards' content from one Input copy, without touching the
 * session. stallNumber picks the figure, and stallText takes that figure to word it against the
 * usual speed, falling back to the measuring text or the level label. Since every function reads
 * the same Input, figure, sentence and loading icon agree.
 */
#include "core/model/window/LiveCardRules.h"

#include "core/health/speed/SpeedNumber.h"
#include "core/health/speed/SpeedVerdict.h"
#include "core/reports/quality/StreamQualityTexts.h"
#include "core/reports/speed/SpeedTexts.h"

#include <variant>

namespace ondrel::LiveCardRules {
namespace {

using Phase = StallProbeController::Phase;

// The speed strip's sentence of a figure against the usual speed; none without both.
std::optional<std::string> strip(const Input& in, std::optional<double> number) {
    if (!number || !in.stats) return std::nullopt;
    const SpeedStrip::Sentence sentence = SpeedStrip::sentence(*number, in.stats->p50);
    if (std::holds_alternative<SpeedStrip::Usual>(sentence)) return SpeedStripTexts::of(in.lang).same;
    // Any sentence but Usual is taken to hold an int; std::get throws if it holds something else.
    return SpeedStripTexts::percentSentence(in.lang, std::get<int>(sentence));
}

} // namespace

bool showConnect(const Input& in) {
    if (in.refusalStopped || in.noAnswer) return false;
    if (in.connectCard) return true;
    return in.stallCard && in.stallCard->due;
}

std::optional<double> stallNumber(const Input& in) {
    if (!in.stallCard || !in.online) return std::nullopt;
    const StallCard& card = *in.stallCard;
    if (card.statusLine) return std::nullopt;
    if (card.phase != Phase::LIVE && card.phase != Phase::DONE) return std::nullopt;
    if (!card.numberReady || !in.measure) return std::nullopt;
    // Written as !(x > 0) so that NaN is rejected along with zero and negative speeds.
    if (!card.liveMbps || !(*card.liveMbps > 0)) return std::nullopt;
    // A finished probe without an outcome still shows its last live figure; only an outcome
    // without a positive speed hides it.
    if (card.phase == Phase::DONE && card.outcome && !(card.outcome->mbps > 0)) return std::nullopt;
    return card.liveMbps;
}

std::optional<std::string> stallText(const Input& in, std::optional<double> number) {
    if (!in.stallCard) return std::nullopt;
    const StallCard& card = *in.stallCard;
    const StreamQualityL& texts = StreamQualityTexts::of(in.lang);
    switch (card.phase) {
    case Phase::MEASURING:
        return texts.measuring;
    case Phase::LIVE:
        if (auto sentence = strip(in, number)) return sentence;
        return texts.measuring;
    case Phase::DONE: {
        // A ready text wins over outcome, figure and stamp.
        if (card.text) return card.text;
        // Without an outcome the card goes on saying it is measuring, unless it was only a check.
        if (!card.outcome) {
            if (card.checkOnly) return std::nullopt;
            return texts.measuring;
        }
        if (!(card.outcome->mbps > 0)) return std::nullopt;
        std::optional<std::string> base = strip(in, number);
        if (!base) base = card.levelLabel;
        if (!base) return std::nullopt;
        if (card.stamp) return *base + " · " + *card.stamp;
        return base;
    }
    case Phase::IDLE:
        break;
    }
    return std::nullopt;
}

bool loading(const Input& in) {
    return in.online && in.stallCard &&
           (in.stallCard->phase == Phase::MEASURING || in.stallCard->phase == Phase::LIVE);
}

std::string figure(double mbps, const std::string& lang) {
    return SpeedNumber::format(mbps, SpeedNumber::sep(lang));
}

} // namespace ondrel::LiveCardRules
