/*
 * Treats the choice of a sentence as a list of rules in which the first match wins. Each Case
 * holds a context and the sentence it must give, and PickTable runs StallSentencePicker::pick on
 * every one of them. Many cases set flags that would also fit a later rule, so they test the order
 * of the rules and not just each rule alone. When no rule fits, the result is C9. The last test
 * covers the order, names and parsing of the sentences themselves.
 */
#include "core/reports/stall/StallSentencePicker.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace ondrel;

namespace {

// The flags are independent of each other, so a case can raise several at once to see which one
// wins.
VerdictClass verdict(bool low, bool choppy, bool insufficient, bool normalOrSufficient) {
    VerdictClass v;
    v.low = low;
    v.choppy = choppy;
    v.insufficient = insufficient;
    v.normalOrSufficient = normalOrSufficient;
    return v;
}

const VerdictClass LOW = verdict(true, false, false, false);
const VerdictClass CHOPPY = verdict(false, true, false, false);
const VerdictClass INSUFFICIENT = verdict(false, false, true, false);
const VerdictClass NORMAL = verdict(false, false, false, true);

struct Case {
    const char* label;
    SentenceCtx ctx;
    Sentence expected;
};

// Lets GoogleTest print the label as the parameter instead of the raw bytes of the struct. It must
// be in the same namespace as Case to be found.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.label;
}

// Fits many rules at once, so getting C1 shows that its rule stands before the others, even with
// internetOk set.
SentenceCtx everything() {
    SentenceCtx c;
    c.traceB = c.accountCause = c.hardSource = c.copiesExhausted = true;
    c.sameHostWitnessOrOtherChannelOpened = c.providerWitnessSince = c.internetOk = true;
    c.providerDistinctKChannels = 5;
    c.verdict = verdict(true, true, true, true);
    c.traceA = c.sourceSideOpenFail = c.sourceByDelivery = true;
    return c;
}

// Each case starts from a default context, which on its own gives C9, as the last case shows. What
// a case sets is therefore the whole reason for its result.
Case make(const char* label, Sentence expected, std::function<void(SentenceCtx&)> set) {
    SentenceCtx ctx;
    set(ctx);
    return {label, ctx, expected};
}

// Built on the first call and then shared. The verdict constants used in it are defined above, so
// they are initialised earlier.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"every flag set: offline wins", everything(), Sentence::C1},
        make("account", Sentence::C2, [](SentenceCtx& c) { c.accountCause = c.hardSource = true; }),
        make("hard source, copies exhausted, same-host witness", Sentence::C3,
             [](SentenceCtx& c) {
                 // C3 needs all three flags. The low verdict, which alone would give C5, shows
                 // that C3 is decided first.
                 c.hardSource = c.copiesExhausted = c.sameHostWitnessOrOtherChannelOpened = true;
                 c.verdict = LOW;
             }),
        make("open failure on the source side counts as hard", Sentence::C3,
             [](SentenceCtx& c) {
                 // sourceSideOpenFail takes the place of hardSource here; the other two conditions
                 // remain.
                 c.sourceSideOpenFail = c.copiesExhausted = c.sameHostWitnessOrOtherChannelOpened = true;
             }),
        make("provider down although the source is blamed", Sentence::C4,
             [](SentenceCtx& c) {
                 c.hardSource = true;
                 // Two different channels are the smallest number that blames the provider; with 1
                 // the result is C9. The hard source does not give C3 here because exhausted
                 // copies and a witness are missing.
                 c.providerDistinctKChannels = 2;
                 c.internetOk = true;
             }),
        make("provider down, no source blamed", Sentence::C4,
             [](SentenceCtx& c) {
                 c.providerDistinctKChannels = 3;
                 c.internetOk = true;
                 c.verdict = LOW;
             }),
        make("one failed channel never names the provider", Sentence::C9,
             [](SentenceCtx& c) {
                 c.providerDistinctKChannels = 1;
                 c.internetOk = true;
             }),
        make("provider played since", Sentence::C9,
             [](SentenceCtx& c) {
                 c.providerDistinctKChannels = 2;
                 c.internetOk = true;
                 // Same as the C4 case with 2 channels apart from the blamed source, but a success
                 // at the provider since then clears it.
                 c.providerWitnessSince = true;
             }),
        make("provider failures without internet", Sentence::C9,
             [](SentenceCtx& c) { c.providerDistinctKChannels = 2; }),
        make("hard source, exhausted, no witness, whatever the verdict", Sentence::C9,
             [](SentenceCtx& c) {
                 c.hardSource = c.copiesExhausted = true;
                 c.providerDistinctKChannels = 1;
                 // Alone this verdict would give C5, but a blamed source blocks the sentences
                 // about the line. Without a witness C3 fails too, so only C9 is left.
                 c.verdict = LOW;
             }),
        make("no verdict, poor delivery", Sentence::C8,
             [](SentenceCtx& c) { c.sourceByDelivery = c.traceA = c.copiesExhausted = true; }),
        make("no verdict, poor delivery, hard source without witness", Sentence::C9,
             [](SentenceCtx& c) { c.sourceByDelivery = c.traceA = c.copiesExhausted = c.hardSource = true; }),
        make("no verdict, poor delivery, hard source with witness", Sentence::C3,
             [](SentenceCtx& c) {
                 // Of three cases with the same poor delivery, the one without a hard source gives
                 // C8, a hard source alone turns that into C9, and the witness added here leads to
                 // C3.
                 c.sourceByDelivery = c.traceA = c.copiesExhausted = c.hardSource = true;
                 c.sameHostWitnessOrOtherChannelOpened = true;
             }),
        make("no verdict, copies left", Sentence::C9,
             [](SentenceCtx& c) { c.sourceByDelivery = c.traceA = true; }),
        make("low", Sentence::C5, [](SentenceCtx& c) { c.verdict = LOW; }),
        make("low wins over choppy", Sentence::C5,
             [](SentenceCtx& c) { c.verdict = verdict(true, true, false, false); }),
        make("choppy", Sentence::C7, [](SentenceCtx& c) { c.verdict = CHOPPY; }),
        make("choppy wins over insufficient", Sentence::C7,
             [](SentenceCtx& c) { c.verdict = verdict(false, true, true, false); }),
        make("insufficient", Sentence::C6, [](SentenceCtx& c) { c.verdict = INSUFFICIENT; }),
        make("normal line, exhausted, starvation", Sentence::C8,
             [](SentenceCtx& c) {
                 c.verdict = NORMAL;
                 // Both flags are needed for C8: without traceA the next case falls to C9. The
                 // earlier cases without a verdict reach C8 through sourceByDelivery in place of
                 // the normal line.
                 c.copiesExhausted = c.traceA = true;
             }),
        make("normal line, exhausted, no starvation", Sentence::C9,
             [](SentenceCtx& c) {
                 c.verdict = NORMAL;
                 c.copiesExhausted = true;
             }),
        make("source blamed with a verdict", Sentence::C9,
             [](SentenceCtx& c) {
                 c.hardSource = true;
                 // Would be C6 without the blamed source, the same block as for the low verdict
                 // above.
                 c.verdict = INSUFFICIENT;
             }),
        make("nothing known", Sentence::C9, [](SentenceCtx&) {}),
    };
    return all;
}

// Has no state of its own; it only hands each test its Case.
class PickTable : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(PickTable, FirstMatchingRule) {
    EXPECT_EQ(StallSentencePicker::pick(GetParam().ctx), GetParam().expected) << GetParam().label;
}

// Makes one test per case, so a wrong rule fails under its own label and the others still run.
INSTANTIATE_TEST_SUITE_P(StallSentencePicker, PickTable, ::testing::ValuesIn(cases()));

TEST(Sentence, OrderNamesAndParsing) {
    EXPECT_LT(Sentence::C1, Sentence::C9);
    EXPECT_GT(Sentence::C5, Sentence::C4);
    // The ordinal counts from 0 and the name from 1, so index 0 is "C1". Reading each name back
    // must return the same sentence.
    for (size_t i = 0; i < allSentences.size(); ++i) {
        EXPECT_EQ(ordinal(allSentences[i]), static_cast<int>(i));
        EXPECT_EQ(name(allSentences[i]), "C" + std::to_string(i + 1));
        EXPECT_EQ(sentenceFromName(name(allSentences[i])), allSentences[i]);
    }
    // Parsing is exact: a small letter, a number outside the range and an empty text are all
    // refused instead of being mapped to a default.
    EXPECT_EQ(sentenceFromName("c1"), std::nullopt);
    EXPECT_EQ(sentenceFromName("C0"), std::nullopt);
    EXPECT_EQ(sentenceFromName("C10"), std::nullopt);
    EXPECT_EQ(sentenceFromName(""), std::nullopt);
}
