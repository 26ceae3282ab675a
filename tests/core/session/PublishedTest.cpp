#include "core/session/player/Published.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ondrel {
namespace {

TEST(PublishedTest, ASubscriberSeesLaterAssignmentsOnly) {
    Published<std::string> channel("a");
    std::vector<std::string> seen;
    auto subscription = channel.subscribe([&](const std::string& c) { seen.push_back(c); });
    channel.set("b");
    channel.set("b"); // every assignment is told
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(channel(), "b");
}

TEST(PublishedTest, AnEndedSubscriptionHearsNothing) {
    Published<int> value(0);
    int calls = 0;
    {
        auto subscription = value.subscribe([&](int) { ++calls; });
        value.set(1);
    }
    value.set(2);
    EXPECT_EQ(calls, 1);
}

TEST(PublishedTest, AnObserverMayEndItsOwnSubscriptionWhileItRuns) {
    Published<int> value(0);
    Published<int>::Subscription subscription;
    int calls = 0;
    subscription = value.subscribe([&](int) {
        ++calls;
        subscription.reset();
    });
    value.set(1);
    value.set(2);
    EXPECT_EQ(calls, 1);
}

TEST(PublishedTest, ASubscriptionMayOutliveTheValue) {
    Published<int>::Subscription subscription;
    {
        Published<int> value(0);
        subscription = value.subscribe([](int) {});
    }
    subscription.reset();
    EXPECT_FALSE(subscription);
}

} // namespace
} // namespace ondrel
