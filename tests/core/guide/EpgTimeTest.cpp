/*
 * Checks how guide time texts become Unix seconds or offsets, mostly with tables of a text and its
 * expected value. Many rows describe the same moment, 2024-03-01 12:30 UTC or 1'709'296'200,
 * written in different ways. The parsers report failure differently: parseXmltv returns 0, while
 * parseOffset, parseNaiveWall and serverOffsetSec return no value.
 */
#include "core/guide/EpgTime.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace ondrel;

namespace {

// An expected value of 0 means the text is refused, so the epoch itself can't be told from a
// failure.
struct XmltvCase {
    std::optional<std::string> text;
    int64_t expected;
};

TEST(EpgTime, ParsesXmltvTimesWithoutZone) {
    // An offset is subtracted from the wall time: 12:30 at +0100 is 11:30 UTC, or 1'709'296'200 -
    // 3'600 = 1'709'292'600. Days up to 31 are accepted in any month and roll over into the next
    // one. A bad offset refuses the whole time and does not fall back to UTC.
    const XmltvCase cases[] = {
        {"20240301123000 +0100", 1'709'292'600},
        {"20240301123000+0100", 1'709'292'600},
        {"20240301123000 GMT+01:00", 1'709'292'600},
        {"20240301123000 UTC+01:00", 1'709'292'600},
        {"20240301123000 +01:00", 1'709'292'600},
        {"20240301123000 +1", 1'709'292'600},
        {"20240301180000 +0530", 1'709'296'200},
        {"20240301180000 +530", 1'709'296'200},
        {"20240301090000 UTC-03:30", 1'709'296'200},
        {"20240301123000 Z", 1'709'296'200},
        {"20240301123000 z", 1'709'296'200},
        {"20240301123000 utc", 1'709'296'200},
        {"20240301123000 GMT", 1'709'296'200},
        {"20240301123000", 1'709'296'200},            // no offset, no zone: UTC
        {"  20240301123000 +0000 \n", 1'709'296'200}, // surrounding white space
        {"20240301123000\t+0000\t", 1'709'296'200},
        {"202403011230 +0000", 1'709'296'200}, // 12 digits: no seconds
        {"20240301", 1'709'251'200},
        {"20240230000000 Z", 1'709'251'200}, // 30 February 2024 is 1 March
        {"20230230000000 Z", 1'677'715'200}, // 2 March in a common year
        {"20240301123060 Z", 1'709'296'260}, // a leap second adds a minute
        {"2024030112", 0},                   // 10 digits
        {"202403011230000", 0},              // 15 digits
        {"2024030", 0},                      // 7 bytes
        {"20240301123000 +1500", 0},
        {"20240301123000 +0160", 0},
        {"20240301123000 +01:00:00", 0},
        {"20240301123000 EST", 0},
        {"20240301123000 gmt+1", 0},
        {"20240301123000 GMT", 1'709'296'200},
        {"20240301123000 GMT+", 0},
        {"20240301123000 +", 0},
        {"20241301000000 Z", 0}, // month 13
        {"20240132000000 Z", 0}, // day 32
        {"20240100000000 Z", 0}, // day 0
        {"20240301240000 Z", 0}, // hour 24
        {"20240301126000 Z", 0}, // minute 60
        {"20240301123061 Z", 0}, // second 61
        {"20240301123000 +01ä0", 0},
        {"١٢٣٤٥٦٧٨", 0}, // only ASCII digits count
        {"", 0},
        {std::nullopt, 0},
        {"19700101000000 +0000", 0}, // the epoch itself reads as invalid
    };
    for (const auto& c : cases) {
        std::optional<std::string_view> text;
        if (c.text) text = *c.text;
        EXPECT_EQ(EpgTime::parseXmltv(text), c.expected) << (c.text ? *c.text : "(absent)");
    }
}

TEST(EpgTime, OffsetlessTimesTakeTheZoneOffsetInForce) {
    // The zone is asked for the offset on the date being parsed, so one zone gives two results
    // over a year. Comparing with the same time at an explicit offset keeps the expected values
    // readable.
    const EpgTime::ZoneOffset berlin = EpgTime::zoneNamed("Europe/Berlin");
    // Summer time (+0200) and winter time (+0100).
    EXPECT_EQ(EpgTime::parseXmltv("20240701120000", &berlin), EpgTime::parseXmltv("20240701120000 +0200"));
    EXPECT_EQ(EpgTime::parseXmltv("20240115120000", &berlin), EpgTime::parseXmltv("20240115120000 +0100"));
    // An explicit offset wins over the zone.
    EXPECT_EQ(EpgTime::parseXmltv("20240701120000 +0000", &berlin), EpgTime::parseXmltv("20240701120000 Z"));
    // Just after the spring change (02:00 -> 03:00 on 31 March 2024): 03:30 is summer time.
    EXPECT_EQ(EpgTime::parseXmltv("20240331033000", &berlin), EpgTime::parseXmltv("20240331033000 +0200"));
    const EpgTime::ZoneOffset kolkata = EpgTime::zoneNamed("Asia/Kolkata");
    // 18:00 less 5 h 30 min is 12:30 UTC.
    EXPECT_EQ(EpgTime::parseXmltv("20240301180000", &kolkata), 1'709'296'200);
}

TEST(EpgTime, ParsesOffsetTexts) {
    // One or two digits are hours; with three or four the last two are minutes, so +530 is 5 *
    // 3'600 + 30 * 60 = 19'800. A bare zone name may be in any case, but in front of an offset gmt
    // is refused where GMT is accepted. Digits need a sign, and an empty text means no offset.
    const std::pair<std::string, std::optional<int32_t>> cases[] = {
        {"", 0},
        {"+0100", 3'600},
        {"+01:00", 3'600},
        {"+1", 3'600},
        {"GMT+1", 3'600},
        {"UTC-03:30", -12'600},
        {"+530", 19'800},
        {"-0530", -19'800},
        {"+1400", 50'400},
        {"z", 0},
        {"Z", 0},
        {"utc", 0},
        {"Ut", 0},
        {"gmt+1", std::nullopt},
        {"+1500", std::nullopt},
        {"+0160", std::nullopt},
        {"+01:00:00", std::nullopt},
        {"EST", std::nullopt},
        {"+", std::nullopt},
        {"GMT", 0},
        {"UTC+", std::nullopt},
        {"+01a0", std::nullopt},
        {"0100", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EpgTime::parseOffset(text), expected) << text;
}

TEST(EpgTime, ParsesNaiveWallTimes) {
    // The wall time is read as if it were UTC. Spaces and tabs around it are trimmed but a line
    // break is not, and the seconds are required.
    const std::pair<std::optional<std::string>, std::optional<int64_t>> cases[] = {
        {"2024-03-01 12:30:00", 1'709'296'200},
        {"2024-03-01T12:30:00", 1'709'296'200},
        {" \t2024-03-01 12:30:00\t ", 1'709'296'200},
        {"2024-03-01 12:30", std::nullopt},
        {"2024/03/01 12:30:00", std::nullopt},
        {"2024-03-01 12:30:00\n", std::nullopt},
        {"2024-03-01x12:30:00", std::nullopt},
        {"2024-13-01 12:30:00", std::nullopt},
        {"2024-03-01 24:00:00", std::nullopt},
        {"2024-03-01 12:30:61", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        std::optional<std::string_view> view;
        if (text) view = *text;
        EXPECT_EQ(EpgTime::parseNaiveWall(view), expected) << text.value_or("(absent)");
    }
}

// The offset is the wall time read as UTC minus the epoch, rounded to the nearest quarter hour. It
// counts only if the difference lies within 90 seconds of that step, which absorbs small clock
// differences. 15 hours lies on the grid too, but is out of range.
TEST(EpgTime, DerivesServerOffsets) {
    const int64_t epoch = 1'709'296'200; // 2024-03-01 12:30:00 UTC
    const std::pair<std::string, std::optional<int32_t>> cases[] = {
        {"2024-03-01 13:30:40", 3'600},        // 3,640 s ahead: on the grid within 90 s
        {"2024-03-01 13:31:31", std::nullopt}, // 3,691 s: 91 s off the grid
        {"2024-03-01 07:00:00", -19'800},      // -5 h 30 min
        {"2024-03-02 03:30:00", std::nullopt}, // +15 h
        {"2024-03-02 02:30:00", 50'400},       // +14 h
        {"2024-03-01 12:44:00", 900},          // 840 s: nearest quarter hour above
        {"2024-03-01 12:16:00", -900},         // -840 s
        {"2024-03-01 12:37:30", std::nullopt}, // half a step is far off the grid
        {"2024-03-01 12:30:00", 0},
        {"not a time", std::nullopt},
    };
    for (const auto& [wall, expected] : cases)
        EXPECT_EQ(EpgTime::serverOffsetSec(wall, epoch), expected) << wall;
    // Without a positive epoch there is nothing to measure against, so even a valid wall time
    // gives no offset.
    EXPECT_EQ(EpgTime::serverOffsetSec("2024-03-01 12:30:00", 0), std::nullopt);
    EXPECT_EQ(EpgTime::serverOffsetSec("2024-03-01 12:30:00", -5), std::nullopt);
    EXPECT_EQ(EpgTime::serverOffsetSec("2024-03-01 12:30:00", std::nullopt), std::nullopt);
}

TEST(EpgTime, CountsCivilDays) {
    EXPECT_EQ(EpgTime::daysFromCivil(1970, 1, 1), 0);
    // 10'957 days lead to 1 January 2000 and 60 more to 1 March, because 2000 is a leap year
    // despite being a full century.
    EXPECT_EQ(EpgTime::daysFromCivil(2000, 3, 1), 11'017);
    // Days before the epoch are negative, so the count must not round towards zero there.
    EXPECT_EQ(EpgTime::daysFromCivil(1969, 12, 31), -1);
    EXPECT_EQ(EpgTime::daysFromCivil(2024, 3, 1), 19'783);
    // 370 years of 365 days plus 90 leap days; 1700, 1800 and 1900 have none.
    EXPECT_EQ(EpgTime::daysFromCivil(1600, 1, 1), -135'140);
}

} // namespace
