/*
 * Tests the rules that turn one Input into what the live card shows: the connecting card, the
 * speed figure, the sentence and the loading icon. A case builds an Input, changes a field and
 * asks the rule again. Changes pile up within a test, so an expectation rests on the edits above
 * it and the order of the lines matters.
 */
#include "core/model/window/LiveCardRules.h"

#include "core/reports/quality/StreamQualityTexts.h"
#include "core/reports/speed/SpeedTexts.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using namespace LiveCardRules;
using Phase = StallProbeController::Phase;

// A card that meets every condition for the figure, so a test can take one away and see the
// effect. due also lets it bring up the connecting card without connectCard.
StallCard liveCard(double mbps) {
    StallCard card;
    card.phase = Phase::LIVE;
    card.due = true;
    card.liveMbps = mbps;
    card.numberReady = true;
    return card;
}

TEST(LiveCardRulesTest, ConnectCardGivesWayToTheRefusalStopAndTheNoAnswerCard) {
    Input in;
    EXPECT_FALSE(showConnect(in));
    in.connectCard = true;
    EXPECT_TRUE(showConnect(in));
    in.refusalStopped = true;
    EXPECT_FALSE(showConnect(in));
    // Taken back before noAnswer is set, so that each of the two is shown to suppress the card by
    // itself while connectCard stays true.
    in.refusalStopped = false;
    in.noAnswer = true;
    EXPECT_FALSE(showConnect(in));
    in = Input{};
    // connectCard is unset in the fresh Input, so the due stall card alone brings the connecting
    // card up here.
    in.stallCard = liveCard(5);
    EXPECT_TRUE(showConnect(in));
    in.stallCard->due = false;
    EXPECT_FALSE(showConnect(in));
}

TEST(LiveCardRulesTest, TheFigureNeedsEveryConditionAndEachFailsAlone) {
    Input in;
    in.stallCard = liveCard(12.34);
    EXPECT_EQ(stallNumber(in), 12.34);
    in.stallCard->phase = Phase::DONE;
    EXPECT_EQ(stallNumber(in), 12.34);

    // Builds a fresh passing Input for each change, so a missing figure can come from that change
    // alone and not from an earlier one.
    auto without = [](auto change) {
        Input in;
        in.stallCard = liveCard(12.34);
        change(in);
        return stallNumber(in);
    };
    EXPECT_EQ(without([](Input& in) { in.stallCard.reset(); }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.online = false; }), std::nullopt);
    // A default-built status line is enough: its presence takes the figure away.
    EXPECT_EQ(without([](Input& in) { in.stallCard->statusLine = StatusLine{}; }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.stallCard->phase = Phase::MEASURING; }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.stallCard->phase = Phase::IDLE; }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.stallCard->numberReady = false; }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.measure = false; }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.stallCard->liveMbps.reset(); }), std::nullopt);
    EXPECT_EQ(without([](Input& in) { in.stallCard->liveMbps = 0; }), std::nullopt);
    // DONE by itself keeps the figure, as checked above; it is the outcome that removes it,
    // although liveMbps still holds 12.34.
    EXPECT_EQ(without([](Input& in) {
                  in.stallCard->phase = Phase::DONE;
                  in.stallCard->outcome = StallProbeController::Outcome{};
              }),
              std::nullopt);
}

TEST(LiveCardRulesTest, TheFigureReadsWithAPointInEnglishAndACommaElsewhere) {
    EXPECT_EQ(figure(12.34, "en"), "12.3");
    EXPECT_EQ(figure(12.34, "de"), "12,3");
}

TEST(LiveCardRulesTest, StallSentenceByPhase) {
    Input in;
    in.lang = "en";
    const std::string measuring = StreamQualityTexts::of("en").measuring;
    EXPECT_EQ(stallText(in, std::nullopt), std::nullopt);

    in.stallCard = liveCard(12.34);
    in.stallCard->phase = Phase::MEASURING;
    EXPECT_EQ(stallText(in, std::nullopt), measuring);
    in.stallCard->phase = Phase::IDLE;
    EXPECT_EQ(stallText(in, std::nullopt), std::nullopt);

    // Live: the strip sentence needs the figure and the usual speed.
    in.stallCard->phase = Phase::LIVE;
    // There are no stats yet, so nothing to compare 12.34 with, and the measuring label stays.
    EXPECT_EQ(stallText(in, 12.34), measuring);
    // The comparison is with p50: 12.34 against 12 is about 103 percent and counts as the same,
    // while 6 against 12 gives the 50 percent sentence.
    in.stats = SpeedReference::Stats{.min = 5, .max = 40, .p25 = 10, .p50 = 12, .p75 = 20};
    EXPECT_EQ(stallText(in, 12.34), SpeedStripTexts::of("en").same);
    EXPECT_EQ(stallText(in, 6), SpeedStripTexts::percentSentence("en", 50));
    EXPECT_EQ(stallText(in, std::nullopt), measuring);

    // Done: its own text first; without an outcome the measuring label unless only checked.
    in.stallCard->phase = Phase::DONE;
    in.stallCard->text = "own";
    EXPECT_EQ(stallText(in, 6), "own");
    in.stallCard->text.reset();
    EXPECT_EQ(stallText(in, 6), measuring);
    in.stallCard->checkOnly = true;
    EXPECT_EQ(stallText(in, 6), std::nullopt);

    // checkOnly is still set from the step before. An outcome of 0 gives no sentence even with a
    // figure of 6 passed in, and one of 6 gives the sentence in spite of checkOnly.
    StallProbeController::Outcome outcome;
    outcome.mbps = 0;
    in.stallCard->outcome = outcome;
    EXPECT_EQ(stallText(in, 6), std::nullopt);
    in.stallCard->outcome->mbps = 6;
    EXPECT_EQ(stallText(in, 6), SpeedStripTexts::percentSentence("en", 50));
    in.stallCard->stamp = "20:15";
    EXPECT_EQ(stallText(in, 6), SpeedStripTexts::percentSentence("en", 50) + " · 20:15");
    // The level label fills in when no figure is passed, although the outcome still holds 6. With
    // neither, the stamp does not appear on its own.
    in.stallCard->levelLabel = "Normal";
    EXPECT_EQ(stallText(in, std::nullopt), "Normal · 20:15");
    in.stallCard->levelLabel.reset();
    EXPECT_EQ(stallText(in, std::nullopt), std::nullopt);
}

TEST(LiveCardRulesTest, TheLoadingIconNeedsTheNetworkAndAMeasuringOrLiveCard) {
    Input in;
    EXPECT_FALSE(loading(in));
    in.stallCard = liveCard(3);
    EXPECT_TRUE(loading(in));
    in.stallCard->phase = Phase::MEASURING;
    EXPECT_TRUE(loading(in));
    in.stallCard->phase = Phase::DONE;
    EXPECT_FALSE(loading(in));
    // Back to LIVE before the network goes, so that the missing network is the one reason left for
    // the icon to disappear.
    in.stallCard->phase = Phase::LIVE;
    in.online = false;
    EXPECT_FALSE(loading(in));
}

} // namespace
} // namespace ondrel
