/*
 * Checks how epoch seconds become clock text, local day numbers and date text, and how the elapsed
 * share of a programme is computed. The times depend on ICU's process-wide default zone, so each
 * test that formats one sets the zone through a guard object that must live as long as the checks
 * do.
 */
#include "core/guide/EpgClock.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

namespace ondrel {
namespace {

// Makes a zone the process's default for one test and puts the host's back after it.
class DefaultZone {
public:
    explicit DefaultZone(const char* id) { set(id); }
    ~DefaultZone() { icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone()); }
    // adoptDefault takes ownership of the zone, so nothing is deleted here.
    static void set(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }
};

TEST(EpgClockTest, WritesHoursAndMinutesInTheDefaultZoneReadAtEachCall) {
    DefaultZone utc("UTC");
    EXPECT_EQ(EpgClock::hm(0), "00:00");
    EXPECT_EQ(EpgClock::hm(21 * 3600 + 15 * 60 + 59), "21:15");
    DefaultZone::set("Etc/GMT-1"); // one hour east of UTC
    EXPECT_EQ(EpgClock::hm(0), "01:00");
    DefaultZone::set("America/New_York");
    EXPECT_EQ(EpgClock::hm(0), "19:00") << "the evening before, in winter time";
}

TEST(EpgClockTest, AZoneOfOneListAgreesWithTheClockAndCountsLocalDays) {
    DefaultZone berlin("Europe/Berlin");
    const EpgClock::Zone zone;
    // The middle two are 01:00 UTC on 31 March and 27 October 2024, the moments Berlin's summer
    // time begins and ends.
    for (int64_t t : {int64_t{0}, int64_t{1'711'846'800}, int64_t{1'729'990'800}, int64_t{-3600}})
        EXPECT_EQ(zone.hm(t), EpgClock::hm(t)) << t;
    // 23:00 UTC is 00:00 on 2 January 1970 in Berlin, so day 1; an hour earlier is still day 0.
    EXPECT_EQ(zone.localDay(23 * 3600), 1) << "midnight in Berlin comes an hour before UTC's";
    EXPECT_EQ(zone.localDay(22 * 3600), 0);
}

TEST(EpgClockTest, DatesFollowTheLanguageAndPattern) {
    DefaultZone utc("UTC");
    const int64_t march1 = 1'709'251'200; // Friday, 1 March 2024, 00:00 UTC
    EXPECT_EQ(EpgClock::DateText("EEEE, d. MMMM", "de").of(march1), "Freitag, 1. März");
    EXPECT_EQ(EpgClock::DateText("EEE, dd.MM.", "en").of(march1), "Fri, 01.03.");
}

TEST(EpgClockTest, ProgressShareIsClampedAndNeverDividesByZero) {
    EXPECT_EQ(epgProgressShare(1000, 4600, 900), 0.0) << "not begun";
    EXPECT_EQ(epgProgressShare(1000, 4600, 2800), 0.5) << "half of an hour";
    EXPECT_EQ(epgProgressShare(1000, 4600, 9000), 1.0) << "ended";
    EXPECT_EQ(epgProgressShare(1000, 1000, 999), 0.0) << "no length: one second";
    EXPECT_EQ(epgProgressShare(1000, 1000, 1001), 1.0);
}

} // namespace
} // namespace ondrel
