#include "core/session/overlay/ShortTimeText.h"

#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace ondrel {
namespace {

// Puts the process's zone back however the test ends.
class ZoneGuard {
public:
    ZoneGuard()
        : saved_(icu::TimeZone::createDefault()) {}
    ~ZoneGuard() { icu::TimeZone::adoptDefault(saved_.release()); }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

    static void use(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

// The card asks for the same time on every tick: a new zone or language must still change the
// answer at once (an erase puts the system's zone back while a card shows).
TEST(ShortTimeText, SameTimeFollowsTheZoneAndTheLanguage) {
    const ZoneGuard guard;
    constexpr int64_t kNoonUtc = 12 * 3'600'000; // 1970-01-01 12:00 UTC
    ShortTimeText text;

    ZoneGuard::use("UTC");
    EXPECT_EQ(text(kNoonUtc, "de"), "12:00");
    EXPECT_EQ(text(kNoonUtc, "de"), "12:00");
    EXPECT_EQ(text(kNoonUtc + 60'000, "de"), "12:01");

    ZoneGuard::use("Europe/Istanbul"); // UTC+2 in 1970
    EXPECT_EQ(text(kNoonUtc, "de"), "14:00");

    const std::string english = text(kNoonUtc, "en");
    EXPECT_NE(english.find("2:00"), std::string::npos) << english;
    EXPECT_NE(english, "14:00");
}

} // namespace
} // namespace ondrel
