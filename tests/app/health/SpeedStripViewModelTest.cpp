/*
 * Checks how the speed strip model places speeds between 0 and 1 within a range, and how it writes
 * its labels. The static fraction() is tried by itself on a table of speeds; the other tests load
 * a Stats through setStats() and read positions or texts back from the model.
 */
#include "app/health/SpeedStripViewModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace ondrel {
namespace {

using Stats = SpeedReference::Stats;

const Stats kUsual{.min = 10, .max = 50, .p25 = 20, .p50 = 30, .p75 = 40};

struct PlaceCase {
    const char* name;
    double mbps;
    double fraction;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
    return out << c.name;
}

class StripPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StripPlaceTest, PlacesTheFigure) {
    EXPECT_DOUBLE_EQ(SpeedStripViewModel::fraction(kUsual, GetParam().mbps), GetParam().fraction);
}

// The place is (speed - min) / (max - min): 20 gives (20 - 10) / (50 - 10) = 0.25. Speeds outside
// the range stop at 0 or 1, and NaN, which no comparison can order, lands on 0.
INSTANTIATE_TEST_SUITE_P(
    Figures, StripPlaceTest,
    ::testing::Values(PlaceCase{"lowest", 10, 0}, PlaceCase{"highest", 50, 1}, PlaceCase{"middle", 30, 0.5},
                      PlaceCase{"quarter", 20, 0.25}, PlaceCase{"above the highest", 80, 1},
                      PlaceCase{"below the lowest", 2, 0},
                      PlaceCase{"not a number", std::numeric_limits<double>::quiet_NaN(), 0}));

TEST(SpeedStripViewModelTest, AnEmptyRangePutsEverythingInTheMiddle) {
    // With max equal to min there is no width to divide by, so all positions are 0.5, even for a
    // live 3 below the range. A max below min counts as empty too.
    const Stats flat{.min = 20, .max = 20, .p25 = 20, .p50 = 20, .p75 = 20};
    SpeedStripViewModel model;
    model.setStats(flat);
    model.setLive(3);
    EXPECT_EQ(model.bandStart(), 0.5);
    EXPECT_EQ(model.bandEnd(), 0.5);
    EXPECT_EQ(model.median(), 0.5);
    EXPECT_EQ(model.marker(), 0.5);
    EXPECT_EQ(SpeedStripViewModel::fraction({.min = 30, .max = 20}, 25), 0.5);
}

TEST(SpeedStripViewModelTest, TheUsualLabelStaysBetweenAThirdAndTwoThirds) {
    SpeedStripViewModel model;
    model.setStats({.min = 10, .max = 110, .p25 = 11, .p50 = 12, .p75 = 13});
    // The label follows the median but is held within 0.32 and 0.68: (12 - 10) / 100 = 0.02 is
    // raised to 0.32, 0.95 is lowered to 0.68, and 0.5 stays.
    EXPECT_DOUBLE_EQ(model.usualCentre(), 0.32);
    model.setStats({.min = 10, .max = 110, .p25 = 100, .p50 = 105, .p75 = 108});
    EXPECT_DOUBLE_EQ(model.usualCentre(), 0.68);
    model.setStats({.min = 10, .max = 110, .p25 = 40, .p50 = 60, .p75 = 70});
    EXPECT_DOUBLE_EQ(model.usualCentre(), 0.5);
}

TEST(SpeedStripViewModelTest, LabelsCarryTheLanguagesDecimalSign) {
    SpeedStripViewModel model;
    // The small figures keep one decimal and 120.4 keeps none. 4.25 is exact in binary, so 4.3
    // also pins that a half is rounded up.
    model.setStats({.min = 4.25, .max = 120.4, .p25 = 20, .p50 = 31.46, .p75 = 40});
    model.setLang("en");
    EXPECT_EQ(model.minText(), "min 4.3");
    EXPECT_EQ(model.usualText(), "usual 31.5");
    EXPECT_EQ(model.maxText(), "max 120");
    model.setLang("de");
    EXPECT_EQ(model.minText(), "min 4,3");
    EXPECT_EQ(model.usualText(), QString::fromUtf8("üblich 31,5"));
    model.setLang("fr");
    EXPECT_TRUE(model.usualText().endsWith("31,5"));
}

} // namespace
} // namespace ondrel
