#include "app/look/Simge.h"
#include "tests/support/qt/OffscreenApp.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// Every icon the live screen and its guide and cards name has a drawing.
TEST(LiveIconsTest, EveryKeyOfTheLiveScreenHasItsDrawing) {
    offscreenApp();
    for (const char* key : {"sy_kapat", "sy_asagi", "sy_sirala_yeni", "sy_sirala_az", "sy_sirala_za",
                            "sy_sirala_yil", "sy_arsiv", "sy_yayin_akisi", "sy_geri", "sy_oynat",
                            "sy_yukleniyor", "arrow.up.arrow.down", "star"})
        EXPECT_TRUE(Simge::ns(key)) << key;
}

} // namespace
} // namespace ondrel::test
