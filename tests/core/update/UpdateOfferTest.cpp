/*
 * Checks the decision on an update answer: offer it, stay silent, or tell the user something.
 * `judge` compares the offered code with the current one and remembers in the object which codes
 * it has offered, so its result depends on earlier calls.
 */
#include "core/update/UpdateOffer.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Verdict = UpdateOffer::Verdict;

UpdateInfo offered(int64_t code) {
    return UpdateInfo{code, "v" + std::to_string(code), std::nullopt, "https://example.com/p.tar.gz"};
}

TEST(UpdateOfferTest, JudgingTable) {
    struct Case {
        const char* label;
        std::optional<UpdateInfo> answer;
        bool manual;
        int64_t current;
        UpdateOffer::Decision expected;
    };
    // Only a strictly higher code is an offer: 11 against 10, or 0 against -5. The message keys
    // appear for manual checks alone; an automatic check without an offer stays silent.
    const Case cases[] = {
        {"no answer, automatic", std::nullopt, false, 10, {Verdict::noAnswer, std::nullopt}},
        {"no answer, manual", std::nullopt, true, 10, {Verdict::noAnswer, "I18n.updateError"}},
        {"equal is up to date", offered(10), true, 10, {Verdict::upToDate, "I18n.updateUpToDate"}},
        {"older, automatic", offered(9), false, 10, {Verdict::upToDate, std::nullopt}},
        {"newer", offered(11), false, 10, {Verdict::offer, std::nullopt}},
        {"unreadable build number counts as 0", offered(1), false, 0, {Verdict::offer, std::nullopt}},
        {"negative override makes 0 newer", offered(0), false, -5, {Verdict::offer, std::nullopt}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, or codes offered earlier would change the verdict.
        UpdateOffer offer;
        EXPECT_EQ(offer.judge(c.answer, c.manual, c.current), c.expected) << c.label;
    }
}

// A declined offer is not repeated automatically in the same run; a manual check repeats it,
// and a still newer version is offered at once.
TEST(UpdateOfferTest, OfferedVersionsOfTheRun) {
    UpdateOffer offer;
    EXPECT_EQ(offer.judge(offered(11), false, 10).verdict, Verdict::offer);
    EXPECT_EQ(offer.judge(offered(11), false, 10).verdict, Verdict::alreadyOffered);
    EXPECT_EQ(offer.judge(offered(11), true, 10).verdict, Verdict::offer);
    EXPECT_EQ(offer.judge(offered(12), false, 10).verdict, Verdict::offer);
    // Code 11 was offered twice but is in the set once.
    EXPECT_EQ(offer.asked(), (std::set<int64_t>{11, 12}));
    // A new run knows nothing of them.
    EXPECT_EQ(UpdateOffer().judge(offered(11), false, 10).verdict, Verdict::offer);
}

} // namespace
} // namespace ondrel
