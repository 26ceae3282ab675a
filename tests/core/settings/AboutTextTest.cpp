/*
 * Checks the texts of an about page: the version without dots, the information rows built from
 * given values, and the credits line for libVLC.
 */
#include "core/settings/AboutText.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(AboutTextTest, TheVersionWithoutDots) {
    EXPECT_EQ(AboutText::withoutDots("2.10.3"), "2103");
    EXPECT_EQ(AboutText::withoutDots("?"), "?");
}

TEST(AboutTextTest, TheRowsNameTheSystemAndTheRealArchitecture) {
    const auto rows = AboutText::infoRows({.version = "1.2",
                                           .deviceId = "ID",
                                           .deviceKey = "KEY",
                                           .screen = "\u2013",
                                           .system = "Fedora Linux 41",
                                           .variant = "gelistirme",
                                           .architecture = "aarch64"});
    // Stops the test on a wrong count, because the lines below index up to rows[5].
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].value, "ondrel player  \u00b7  1.2");
    EXPECT_TRUE(rows[1].mono);
    EXPECT_TRUE(rows[2].mono);
    EXPECT_FALSE(rows[3].mono);
    EXPECT_EQ(rows[4].value, "Fedora Linux 41");
    EXPECT_EQ(rows[5].label, "Build");
    EXPECT_FALSE(rows[5].lookup);
    // The build row joins two inputs, the variant and the architecture.
    EXPECT_EQ(rows[5].value, "gelistirme \u00b7 aarch64");
}

TEST(AboutTextTest, TheCreditsCarryTheLibrarysOwnVersion) {
    // Only the part before the space is shown: "3.0.21 Vetinari" becomes 3.0.21, and a version
    // without a name stays whole.
    EXPECT_EQ(AboutText::credits("3.0.21 Vetinari"), "libVLC \u00b7 3.0.21 \u00b7 LGPL-2.1");
    EXPECT_EQ(AboutText::credits("3.0.20"), "libVLC \u00b7 3.0.20 \u00b7 LGPL-2.1");
}

} // namespace
} // namespace ondrel
