#include "core/session/retry/ManualRetryState.h"
#include "core/session/refusal/RefusalCardAction.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(RefusalCardAction, OnActivate) {
    EXPECT_EQ(RefusalCardAction::name(RefusalCardAction::onActivate(true)), "RETRY");
    EXPECT_EQ(RefusalCardAction::name(RefusalCardAction::onActivate(false)), "OPEN_LIST");
}

TEST(RefusalCardAction, RetryOnReselect) {
    EXPECT_TRUE(RefusalCardAction::retryOnReselect(true, "3:live:1", "3:live:1"));
    EXPECT_FALSE(RefusalCardAction::retryOnReselect(false, "3:live:1", "3:live:1"));
    EXPECT_FALSE(RefusalCardAction::retryOnReselect(true, "3:live:1", "3:live:2"));
    EXPECT_FALSE(RefusalCardAction::retryOnReselect(true, std::nullopt, "3:live:1"));
    EXPECT_FALSE(RefusalCardAction::retryOnReselect(true, std::nullopt, std::nullopt));
}

TEST(ManualRetryState, CountsToTheLimit) {
    using S = ManualRetryState::S;
    EXPECT_EQ(ManualRetryState::afterManualRetry(), (S{0, false, true}));
    EXPECT_EQ(ManualRetryState::onError(S{4, false, false}, 5), (S{5, false, true}));
    EXPECT_EQ(ManualRetryState::onError(S{5, false, true}, 5), (S{6, true, true}));
    EXPECT_FALSE(ManualRetryState::noAnswerShown(5, 5));
    EXPECT_TRUE(ManualRetryState::noAnswerShown(6, 5));
}
