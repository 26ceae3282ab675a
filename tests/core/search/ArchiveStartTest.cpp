/*
 * Checks the text for an archive start under a fixed default zone, since the same second reads
 * differently from zone to zone.
 */
#include "core/search/ArchiveStart.h"

#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace ondrel {
namespace {

// The process's default zone, set for one test and put back after it.
class DefaultZone {
public:
    explicit DefaultZone(const char* id)
        : saved_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }
    // adoptDefault takes ownership, so release() hands the saved zone back without a second
    // delete.
    ~DefaultZone() { icu::TimeZone::adoptDefault(saved_.release()); }

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

TEST(ArchiveStart, WeekdayInTheInterfaceLanguageDayMonthAndTwentyFourHours) {
    const DefaultZone utc("UTC");
    EXPECT_EQ(archiveStartText(1738613700, "en"), "Mon, 03.02 20:15");
    EXPECT_EQ(archiveStartText(1738613700, "de"), "Mo., 03.02 20:15");
}

TEST(ArchiveStart, TheDefaultZoneMovesTheTime) {
    // Berlin is one hour ahead of UTC in February, so 20:15 becomes 21:15.
    const DefaultZone berlin("Europe/Berlin");
    EXPECT_EQ(archiveStartText(1738613700, "en"), "Mon, 03.02 21:15");
}

} // namespace
} // namespace ondrel
