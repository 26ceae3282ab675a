/*
 * Checks that a date text is shown as the same calendar day in any of the tested zones and
 * languages. Each test runs once per zone listed at the end, with that zone set as the ICU default
 * for its duration.
 */
#include "core/vod/view/AirDate.h"

#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace ondrel::VodView {
namespace {

// Runs under one ICU default zone, as the program's clock sets it, and puts the old one back.
class AirDateTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // createDefault returns a copy that the caller owns, so it outlives the change of default
        // below.
        before_.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(GetParam())));
    }
    // adoptDefault takes ownership, hence release: with get the zone would be deleted twice.
    void TearDown() override { icu::TimeZone::adoptDefault(before_.release()); }

private:
    std::unique_ptr<icu::TimeZone> before_;
};

TEST_P(AirDateTest, TheDayNeverShiftsInTheZonesAtTheEdgesOfTheDateLine) {
    EXPECT_EQ(airDateText(std::string("2023-05-07"), "de"), "07. Mai 2023");
    EXPECT_EQ(airDateText(std::string("2023-05-07"), "en"), "May 07, 2023");
    // For Russian only the parts are checked, not the whole pattern; the month must be in the
    // genitive.
    const std::optional<std::string> russian = airDateText(std::string("2023-05-07"), "ru");
    ASSERT_TRUE(russian);
    EXPECT_NE(russian->find("07"), std::string::npos) << *russian;
    EXPECT_NE(russian->find("мая"), std::string::npos) << *russian;
    EXPECT_NE(russian->find("2023"), std::string::npos) << *russian;
}

TEST_P(AirDateTest, ATimeAfterTheDateIsIgnored) {
    EXPECT_EQ(airDateText(std::string("2023-05-07T20:00"), "de"), "07. Mai 2023");
    EXPECT_EQ(airDateText(std::string("2023-05-07 23:59:59"), "en"), "May 07, 2023");
}

TEST_P(AirDateTest, ShortOrImpossibleDatesGiveNone) {
    EXPECT_EQ(airDateText(std::nullopt, "de"), std::nullopt);
    EXPECT_EQ(airDateText(std::string("2023-05"), "de"), std::nullopt);
    EXPECT_EQ(airDateText(std::string("2023-13-01"), "de"), std::nullopt);
    // 30 February is refused and does not roll over into March.
    EXPECT_EQ(airDateText(std::string("2023-02-30"), "en"), std::nullopt);
    // Longer than ten characters, so a check of the length alone would let it through.
    EXPECT_EQ(airDateText(std::string("2023-5-7 xx"), "ru"), std::nullopt);
    EXPECT_EQ(airDateText(std::string("07.05.2023"), "de"), std::nullopt);
}

// Kiritimati is 14 hours ahead of UTC and Pago Pago 11 behind, so a mix of UTC and local time
// would move the day in at least one of them.
INSTANTIATE_TEST_SUITE_P(Zones, AirDateTest, ::testing::Values("Pacific/Kiritimati", "Pacific/Pago_Pago"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not hold a slash, so only the part after it is used.
                             std::string name = info.param;
                             return name.substr(name.find('/') + 1);
                         });

} // namespace
} // namespace ondrel::VodView
