/*
 * Checks how an account's expiry is shown, as a date and as days left. The date is repeated under
 * several default zones of ICU to prove that the zone has no influence.
 */
#include "core/settings/AccountText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel {
namespace {

constexpr int64_t kHour = 3'600'000;

// Sets ICU's default zone for a test and puts the previous one back.
class DefaultZone {
public:
    explicit DefaultZone(const char* id)
        : previous_(icu::TimeZone::createDefault()) {
        // The member initializer has already saved the old zone when this replaces it.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(id)));
    }
    // ICU takes ownership of the zone it adopts, so the pointer is released rather than lent.
    ~DefaultZone() { icu::TimeZone::adoptDefault(previous_.release()); }

private:
    std::unique_ptr<icu::TimeZone> previous_;
};

TEST(AccountTextTest, TheDateIsTheUtcDayInAnyZone) {
    // 2026-03-14 23:30:00 UTC: already the 15th in Auckland, still the 14th in Los Angeles.
    const int64_t late = 1'773'531'000'000;
    for (const char* zone : {"Pacific/Auckland", "America/Los_Angeles", "UTC"}) {
        DefaultZone in(zone);
        EXPECT_EQ(AccountText::date(late), "14.03.2026") << zone;
    }
    EXPECT_EQ(AccountText::date(0), "01.01.1970");
}

TEST(AccountTextTest, AnUnknownExpiryShowsDashes) {
    EXPECT_EQ(AccountText::dateOrDash(std::nullopt), "\u2013");
    EXPECT_EQ(AccountText::daysLeft(std::nullopt, 0), "\u2013");
    // 86'400'000 ms is exactly one day after the epoch.
    EXPECT_EQ(AccountText::dateOrDash(int64_t{86'400'000}), "02.01.1970");
}

TEST(AccountTextTest, DaysLeftAreTruncatedTowardZero) {
    const int64_t now = 1'773'531'000'000;
    struct Case {
        int64_t offset;
        const char* shown;
    };
    // Cutting toward zero makes 12 hours past the expiry (-0.5 days) still "0", while 36 hours
    // past (-1.5) becomes -1 and shows the warning sign. One millisecond short of a day is also
    // "0".
    const Case cases[] = {
        {36 * kHour, "1"}, {-12 * kHour, "0"},      {-36 * kHour, "\u26a0"}, {400 * 24 * kHour, "400"},
        {0, "0"},          {-24 * kHour, "\u26a0"}, {24 * kHour - 1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountText::daysLeft(now + c.offset, now), c.shown) << c.offset;
}

} // namespace
} // namespace ondrel
